// libclsersim.so loaded as the application loads a Camera Link serial library.
#include "cl_serial_api.h"
#include "sim_test_support.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using simtest::Frame;

// Every variable the tests set to configure the library. SetUp clears all of them so the
// environment the tests run in cannot change results.
constexpr const char* kVariables[] = {"CLSERSIM_MODEL", "CLSERSIM_FAULTS", "CLSERSIM_INIT",
                                      "CLSERSIM_LOG", "CLSERSIM_SERIAL"};

class ClSerSimTest : public ::testing::Test {
protected:
    // The variables are cleared before dlopen, and then all five entry points must resolve or the
    // test stops.
    void SetUp() override {
        for (const char* name : kVariables) {
            ::unsetenv(name);
        }
        // RTLD_NOW makes unresolved symbols fail here rather than at a later call. RTLD_LOCAL
        // keeps the library's symbols out of the global lookup.
        m_module = ::dlopen(CLSERSIM_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_module, nullptr) << ::dlerror();
        init = reinterpret_cast<ClSerialInitFn>(::dlsym(m_module, "clSerialInit"));
        read = reinterpret_cast<ClSerialReadFn>(::dlsym(m_module, "clSerialRead"));
        write = reinterpret_cast<ClSerialWriteFn>(::dlsym(m_module, "clSerialWrite"));
        close = reinterpret_cast<ClSerialCloseFn>(::dlsym(m_module, "clSerialClose"));
        flush = reinterpret_cast<ClFlushPortFn>(::dlsym(m_module, "clFlushPort"));
        ASSERT_TRUE(init && read && write && close && flush);
    }
    // The port is closed before dlclose, since calling close after unloading would call into code
    // that is gone.
    void TearDown() override {
        if (ref) {
            close(ref);
        }
        if (m_module) {
            ::dlclose(m_module);
        }
    }

    // Opens port 0 and requires status 0, leaving the reference in `ref` for TearDown to close.
    void Open() { ASSERT_EQ(init(0, &ref), 0); }
    void Write(const std::string& bytes) {
        std::uint32_t count = static_cast<std::uint32_t>(bytes.size());
        // count goes in as the byte total and comes back as the number written, with a 1000 ms
        // timeout. const_cast only meets the function type's non-const char*.
        EXPECT_EQ(write(ref, const_cast<char*>(bytes.data()), &count, 1000), 0);
        EXPECT_EQ(count, bytes.size());
    }
    // count goes in as the most bytes wanted and comes back as the number that arrived. The buffer
    // is cut to that length, and the status is handed back so callers can check timeouts
    // themselves.
    std::string Read(std::uint32_t count, std::uint32_t timeoutMs, std::int32_t& status) {
        std::string buffer(count, '\0');
        status = read(ref, buffer.data(), &count, timeoutMs);
        buffer.resize(count);
        return buffer;
    }
    // Read with a one-second timeout that must end without error.
    std::string Read(std::uint32_t count) {
        std::int32_t status = 0;
        std::string bytes = Read(count, 1000, status);
        EXPECT_EQ(status, kClErrNoErr);
        return bytes;
    }

    ClSerialInitFn init = nullptr;
    ClSerialReadFn read = nullptr;
    ClSerialWriteFn write = nullptr;
    ClSerialCloseFn close = nullptr;
    ClFlushPortFn flush = nullptr;
    void* ref = nullptr;

private:
    void* m_module = nullptr;
};

TEST_F(ClSerSimTest, InitAnswersAsConfigured) {
    struct Case {
        const char* variable;
        const char* value;
        int sign; // of the status
        bool reference;
    };
    const Case cases[] = {
        {"CLSERSIM_INIT", "ok", 0, true},
        {"CLSERSIM_INIT", "warning", 1, true},
        {"CLSERSIM_INIT", "error", -1, false},
        {"CLSERSIM_INIT", "maybe", -1, false},
        {"CLSERSIM_MODEL", "6", 0, true},
        {"CLSERSIM_MODEL", "7", -1, false},
        {"CLSERSIM_FAULTS", "nak=1,silent", 0, true},
        {"CLSERSIM_FAULTS", "nak", -1, false},
        {"CLSERSIM_SERIAL", "A-17", 0, true},
        {"CLSERSIM_SERIAL", "123456789", -1, false},
    };
    for (const Case& c : cases) {
        ::setenv(c.variable, c.value, 1);
        void* reference = nullptr;
        const std::int32_t status = init(0, &reference);
        // (status > 0) - (status < 0) reduces the status to -1, 0 or 1, so only its sign is
        // compared. For example, "warning" must give some positive status.
        EXPECT_EQ((status > 0) - (status < 0), c.sign) << c.variable << "=" << c.value;
        EXPECT_EQ(reference != nullptr, c.reference) << c.variable << "=" << c.value;
        // Each case closes its port so the next init starts with none open.
        if (reference) {
            close(reference);
        }
        ::unsetenv(c.variable);
    }
    void* reference = nullptr;
    // Port index 1 must fail and leave the reference null.
    EXPECT_LT(init(1, &reference), 0) << "there is one serial port only";
    EXPECT_EQ(reference, nullptr);
}

TEST_F(ClSerSimTest, PlaysTheCamera) {
    ::setenv("CLSERSIM_MODEL", "5", 1);
    Open();
    Write("\x05");
    EXPECT_EQ(Read(1), "\x06");
    Write(Frame("01FF8111000000"));
    // Read command 0x81 at address 0x11 on model 5; the data characters are expected as 02D000.
    EXPECT_EQ(Read(11), "\x06" + Frame("02D000")) << "model 5's shutter default, 720";
    Write("\x06");
    Write("\x05");
    EXPECT_EQ(Read(1), "\x06");
    Write(Frame("01FF9008000000"));
    EXPECT_EQ(Read(11), "\x06" + Frame("565200"));
}

TEST_F(ClSerSimTest, KeepsItsSerialNumberAndIgnoresTheWritesItIsToldTo) {
    ::setenv("CLSERSIM_SERIAL", "A-17", 1);
    ::setenv("CLSERSIM_FAULTS", "ignore-write=10", 1);
    Open();
    Write("\x05");
    EXPECT_EQ(Read(1), "\x06");
    Write(Frame("01FF9010000000"));
    EXPECT_EQ(Read(11), "\x06" + Frame("412D00")) << "'A-' at address 0x10";
    Write("\x06");
    Write("\x05");
    EXPECT_EQ(Read(1), "\x06");
    // With ignore-write=10 this GAIN write is still acknowledged, and the read that follows must
    // give the old all-zero data.
    Write(Frame("01FF010C01CE00"));
    EXPECT_EQ(Read(1), "\x06") << "the write is acknowledged";
    Write("\x05");
    EXPECT_EQ(Read(1), "\x06");
    Write(Frame("01FF810C000000"));
    EXPECT_EQ(Read(11), "\x06" + Frame("000000")) << "and GAIN keeps its default";
}

TEST_F(ClSerSimTest, PlaysTheCameraOnAPacedLine) {
    ::setenv("CLSERSIM_FAULTS", "pace=38400", 1);
    Open();
    Write("\x05");
    EXPECT_EQ(Read(1), "\x06");
    Write(Frame("01FF9008000000"));
    EXPECT_EQ(Read(11), "\x06" + Frame("565200"));
}

TEST_F(ClSerSimTest, ReadOfASilentCameraTimesOutAfterItsTimeOut) {
    ::setenv("CLSERSIM_FAULTS", "silent", 1);
    Open();
    Write("\x05");
    const std::int64_t start = simtest::NowMs();
    std::int32_t status = 0;
    // A silent camera never answers the ENQ, so the read returns no bytes with a timeout status,
    // and no sooner than 300 ms.
    EXPECT_EQ(Read(1, 300, status), "");
    EXPECT_EQ(status, kClErrTimeout);
    EXPECT_GE(simtest::NowMs() - start, 300);
}

TEST_F(ClSerSimTest, ShortReadReportsWhatArrived) {
    Open();
    Write("\x05");
    std::int32_t status = 0;
    // Three bytes are asked for but only the ACK arrives. The byte that came is returned along
    // with the timeout status.
    EXPECT_EQ(Read(3, 100, status), "\x06");
    EXPECT_EQ(status, kClErrTimeout);
}

TEST_F(ClSerSimTest, ReadWaitsForALateAnswer) {
    ::setenv("CLSERSIM_FAULTS", "delay=100", 1);
    Open();
    Write("\x05");
    const std::int64_t start = simtest::NowMs();
    // delay=100 holds the ACK back for at least 100 ms, well inside the one-second read timeout.
    EXPECT_EQ(Read(1), "\x06");
    EXPECT_GE(simtest::NowMs() - start, 100);
}

TEST_F(ClSerSimTest, FlushDropsWhatWasNotRead) {
    Open();
    Write("\x05");
    // Flushing right after the ENQ drops the unread ACK, so the read below times out empty.
    EXPECT_EQ(flush(ref), 0);
    std::int32_t status = 0;
    EXPECT_EQ(Read(1, 50, status), "");
    EXPECT_EQ(status, kClErrTimeout);
}

TEST_F(ClSerSimTest, LogsAcceptedMessages) {
    simtest::TempDir dir;
    const std::filesystem::path log = dir.Path() / "messages.log";
    ::setenv("CLSERSIM_LOG", log.c_str(), 1);
    Open();
    Write("\x05");
    Read(1);
    Write(Frame("01FF010C01CE00"));
    EXPECT_EQ(Read(1), "\x06");
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // An accepted write frame's text is logged, followed by a newline.
    EXPECT_EQ(text.str(), "01FF010C01CE00\n");
}

TEST_F(ClSerSimTest, RefusesUnknownReferences) {
    Open();
    // The pointer is kept after close so that the test can check it is refused. `ref` is nulled so
    // that TearDown does not close it twice.
    void* stale = ref;
    close(ref);
    ref = nullptr;
    char byte = 0x05;
    std::uint32_t count = 1;
    EXPECT_LT(write(stale, &byte, &count, 100), 0);
    EXPECT_LT(read(stale, &byte, &count, 100), 0);
    // flush is given a pointer that never came from init and must refuse it too.
    EXPECT_LT(flush(&count), 0);
}

TEST(ClSerSimExportsTest, ExportsTheEntryPointsOnly) {
    struct Library {
        const char* path;
        bool hasRead;
    };
    // Both builds export the other four entry points. Only the first exports clSerialRead, and
    // neither exports the CameraModel symbol.
    for (const Library& library :
         {Library{CLSERSIM_PATH, true}, Library{CLSERSIM_NOREAD_PATH, false}}) {
        void* module = ::dlopen(library.path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << ::dlerror();
        for (const char* name : {"clSerialInit", "clSerialWrite", "clSerialClose", "clFlushPort"}) {
            EXPECT_NE(::dlsym(module, name), nullptr) << library.path << " " << name;
        }
        EXPECT_EQ(::dlsym(module, "clSerialRead") != nullptr, library.hasRead) << library.path;
        EXPECT_EQ(::dlsym(module, "CameraModel"), nullptr) << library.path;
        ::dlclose(module);
    }
}

} // namespace
