// Profile values as people write them by hand and as the program writes them:
// a COM port mapping opens the device the line names, and whatever the
// program stores reads back unchanged in the next run.
#include "com_device_path.h"
#include "com_port_profile.h"
#include "profile_store.h"
#include "test_process.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

struct HandWrittenMapping {
    const char* line;
    const char* device;
    ComMappingSource source;
};

TEST(ProfileValues, HandWrittenPortMappingsOpenTheDeviceTheLineNames) {
    // Each line becomes COM2's mapping. Blanks, tabs and a trailing carriage return around the
    // value are trimmed, and a blank value falls back to the default device with source Default.
    // Backslash sequences stay literal, and double quotes are removed while the blanks inside them
    // are kept.
    const std::vector<HandWrittenMapping> cases = {
        {"COM2 = /dev/ttyUSB0   ", "/dev/ttyUSB0", ComMappingSource::Profile},
        {"COM2=\t/dev/ttyUSB0\t\r", "/dev/ttyUSB0", ComMappingSource::Profile},
        {"COM2=   ", "/dev/ttyS1", ComMappingSource::Default},
        {"COM2=\t \t", "/dev/ttyS1", ComMappingSource::Default},
        {"COM2=", "/dev/ttyS1", ComMappingSource::Default},
        {"COM2=/tmp/cam\\x20B", "/tmp/cam\\x20B", ComMappingSource::Profile},
        {"COM2=/tmp/a\\\\b\\n", "/tmp/a\\\\b\\n", ComMappingSource::Profile},
        {"COM2 = \"/tmp/cam B \" ", "/tmp/cam B ", ComMappingSource::Profile},
        {"COM2 = rfc2217://line3:4001 ", "rfc2217://line3:4001", ComMappingSource::Profile},
    };
    testproc::TempDir dir;
    const std::string path = (dir.Path() / "profile.ini").string();
    for (const HandWrittenMapping& c : cases) {
        SCOPED_TRACE(c.line);
        // COM3 follows the tested line to show that the line does not swallow the next entry.
        std::ofstream(path, std::ios::binary) << "[Ports]\n" << c.line << "\nCOM3=/dev/ttyACM0\n";
        const ProfileStore profile(path);
        // Installs the profile that ResolveComPort and ComDevicePath read. It is removed at the
        // end of each pass because `profile` is destroyed when the loop body ends.
        InstallComPortProfile(&profile);
        const ComMapping mapping = ResolveComPort(2);
        EXPECT_EQ(mapping.path, c.device);
        EXPECT_EQ(mapping.source, c.source);
        EXPECT_EQ(ComDevicePath(3), "/dev/ttyACM0");
        InstallComPortProfile(nullptr);
    }
}

// The port mappings and the recent file list the application stores.
TEST(ProfileValues, WhatTheProgramWritesReadsBackUnchanged) {
    // Values that survive a round trip only if they are quoted or escaped: leading or trailing
    // blanks, quotes, backslashes and line ends.
    const std::vector<std::string> values = {
        "/dev/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0",
        "/tmp/cam\\x20B",
        "C:\\dir\\",
        "\\n is not a line end",
        " leading blank",
        "trailing blank\t",
        "\"in quotes\"",
        "\"",
        "a \"quoted\" word",
        "two\nlines\r",
        "\\\\server\\share\n",
        " ",
    };
    testproc::TempDir dir;
    const std::string path = (dir.Path() / "profile.ini").string();
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        {
            ProfileStore first(path);
            const Result<void> mapped = StoreComPortMapping(first, 4, value);
            ASSERT_TRUE(mapped) << mapped.error();
            const Result<void> listed = first.WriteSection("Recent File List", {{"File1", value}});
            ASSERT_TRUE(listed) << listed.error();
        }
        const ProfileStore second(path);
        EXPECT_EQ(second.GetString(kPortsSection, "COM4", "?"), value);
        EXPECT_EQ(second.GetString("Recent File List", "File1", "?"), value);
    }
}

} // namespace
