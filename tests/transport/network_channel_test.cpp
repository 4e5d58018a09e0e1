#include "cancel_signal.h"
#include "channel_factory.h"
#include "error_codes.h"
#include "network_channel.h"
#include "rfc2217_server.h"
#include "tcp_peer.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Connection = TcpPeer::Connection;
using namespace rfc2217_server;

// Uses the steady clock, so a change of wall time cannot skew the timing bounds below.
std::int64_t MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The last failure a line reported, with its reason.
struct LastFailure {
    // Stays at the last failure, or zero before any, because a success never clears it.
    int LastError() const { return code; }
    const std::string& LastErrorDetail() const { return reason; }

    int code = 0;
    std::string reason;
};

// A network line whose results read as the link reads them: the count, or
// the negative code with the failure kept.
class RecordedLine {
public:
    // The failure record is held by reference and must outlive the line; the fixture owns both.
    RecordedLine(std::unique_ptr<SerialLine> line, LastFailure& failures)
        : m_line(std::move(line)), m_failures(failures) {}

    // The settings are built from the baud alone.
    int Open(int baud) { return Record(m_line->Open({baud})); }
    int Write(const std::uint8_t* bytes, int count, int timeoutMs) {
        return Record(m_line->Write(bytes, count, timeoutMs));
    }
    int Read(std::uint8_t* buffer, int count, int timeoutMs) {
        return Record(m_line->Read(buffer, count, timeoutMs));
    }
    int Purge(int flags) { return Record(m_line->Purge(flags)); }
    void Close() { m_line->Close(); }
    bool IsOpen() const { return m_line->IsOpen(); }
    void WatchCancel(const CancelSignal* cancel) { m_line->WatchCancel(cancel); }

private:
    // A success gives its count. A failure is recorded first. It then returns the count of bytes
    // already sent if the error carries one, and otherwise the negated code, so a timeout with
    // nothing sent gives -5.
    int Record(const ChannelResult& result) {
        if (result) {
            return *result;
        }
        m_failures.code = result.error().code;
        m_failures.reason = result.error().reason;
        return result.error().sent.value_or(-result.error().code);
    }

    std::unique_ptr<SerialLine> m_line;
    LastFailure& m_failures;
};

// Returns null with the reason in problem when the address cannot be made into a line. Otherwise
// it returns the line, wrapped so that it records into failures.
std::unique_ptr<RecordedLine> LineFor(LastFailure& failures, const std::string& url,
                                      std::string& problem) {
    auto made = MakeSerialLine(url);
    if (!made) {
        problem = made.error().reason;
        return nullptr;
    }
    return std::make_unique<RecordedLine>(std::move(*made), failures);
}

class NetworkLine : public testing::Test {
protected:
    // Replaces any earlier line. A bad address fails the test and returns -1, so the caller's
    // equality check fails as well.
    int Open(const std::string& scheme, int baud = 38400) {
        std::string problem;
        channel = LineFor(errors, peer.Url(scheme), problem);
        if (!channel) {
            ADD_FAILURE() << problem;
            return -1;
        }
        return channel->Open(baud);
    }

    int Write(const std::string& bytes) {
        return channel->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                              static_cast<int>(bytes.size()), 1000);
    }

    // The bytes read, or the negative result as text.
    std::string Read(int count, int timeoutMs = 1000) {
        // The buffer holds exactly count zero bytes. Only a full read returns them, so a short
        // positive count also comes back as "result N".
        std::string buffer(static_cast<std::size_t>(count), '\0');
        const int result =
            channel->Read(reinterpret_cast<std::uint8_t*>(buffer.data()), count, timeoutMs);
        return result == count ? buffer : "result " + std::to_string(result);
    }

    struct StoppedRead {
        std::string result;
        std::int64_t elapsedMs = 0;
    };

    // A read that the operator stops 200 ms in.
    StoppedRead ReadStoppedAfter200Ms(int count, int timeoutMs) {
        // The signal lives on this frame. The helper thread raises it 200 ms in while Read is
        // waiting.
        CancelSignal stop;
        channel->WatchCancel(&stop);
        std::thread operatorPressesStop([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            stop.Raise();
        });
        const auto start = Clock::now();
        StoppedRead read{Read(count, timeoutMs), 0};
        read.elapsedMs = MsSince(start);
        // The thread is joined and the line stops watching before return, so nothing touches stop
        // once this frame is gone.
        operatorPressesStop.join();
        channel->WatchCancel(nullptr);
        return read;
    }

    TcpPeer peer;
    LastFailure errors;
    std::unique_ptr<RecordedLine> channel;
};

TEST_F(NetworkLine, RawSocketCarriesEveryByteAsItIs) {
    std::string received;
    // The peer plays a raw camera: it takes four bytes and answers two. Both directions contain
    // 0xFF, which a raw socket must pass unchanged.
    peer.Serve({[&](Connection& camera) {
        received = camera.Receive(4);
        camera.Send(std::string("\xFF\x06", 2));
    }});
    ASSERT_EQ(Open("socket"), 0);
    EXPECT_EQ(Write(std::string("\x02\xFF\x03"
                                "A",
                                4)),
              4);
    EXPECT_EQ(Read(2), std::string("\xFF\x06", 2));
    peer.Join();
    EXPECT_EQ(received, std::string("\x02\xFF\x03"
                                    "A",
                                    4));
}

// A host name goes through the resolver (here /etc/hosts); where it names
// several addresses, the first that takes the connection is used.
TEST_F(NetworkLine, HostNameIsResolved) {
    std::string received;
    peer.Serve({[&](Connection& camera) { received = camera.Receive(1); }});
    std::string problem;
    // Uses a name rather than the peer's own Url, so the connection has to go through the
    // resolver.
    channel = LineFor(errors, "socket://localhost:" + std::to_string(peer.Port()), problem);
    ASSERT_TRUE(channel) << problem;
    ASSERT_EQ(channel->Open(9600), 0) << errors.LastErrorDetail();
    EXPECT_EQ(Write("x"), 1);
    peer.Join();
    EXPECT_EQ(received, "x");
}

TEST_F(NetworkLine, Rfc2217SetsTheLineAndDoublesIacBothWays) {
    std::string setUp, data;
    peer.Serve({[&](Connection& server) {
        // setUp is everything the client sent while setting up, as returned by the helper once it
        // has confirmed.
        setUp = AcceptAndConfirm(server);
        data = server.Receive(5);
        // The server doubles its 0xFF. The client must undouble it, so three bytes are read from
        // four sent.
        server.Send(std::string("\x06\xFF\xFF\x15", 4));
    }});
    ASSERT_EQ(Open("rfc2217", 38400), 0) << errors.LastErrorDetail();
    EXPECT_EQ(Write(std::string("\x02\xFF\x03"
                                "A",
                                4)),
              4);
    EXPECT_EQ(Read(3), std::string("\x06\xFF\x15", 3));
    peer.Join();
    // The offer comes first, then each setting in exactly this order; any other order fails the
    // comparison.
    EXPECT_EQ(setUp, kClientOffer + ComPort(1, std::string("\x00\x00\x96\x00", 4)) +
                         ComPort(2, "\x08") + ComPort(3, "\x01") + ComPort(4, "\x01") +
                         ComPort(5, "\x01") + ComPort(12, "\x03"))
        << "38400 baud, 8 data bits, no parity, one stop bit, no flow control, both buffers "
           "purged";
    // The client's single 0xFF goes out doubled, so four bytes written arrive as five.
    EXPECT_EQ(data, std::string("\x02\xFF\xFF\x03"
                                "A",
                                5));
}

// What the client answers to a request of the server, sent in the middle of
// the camera's bytes.
struct ServerRequest {
    const char* name;
    std::string request;
    std::string answer; // empty: no answer, the request changes nothing
};

void PrintTo(const ServerRequest& c, std::ostream* os) {
    *os << c.name;
}

class ServerRequests : public NetworkLine, public testing::WithParamInterface<ServerRequest> {};

TEST_P(ServerRequests, AreAnsweredWithoutDisturbingTheCamerasBytes) {
    std::string answer;
    peer.Serve({[&](Connection& server) {
        AcceptAndConfirm(server);
        // The request sits between the camera's A and B, so Read(2) == "AB" shows it was taken out
        // of the data.
        server.Send("A" + GetParam().request + "B");
        // Asks for one byte more than the expected answer, within 300 ms, so any extra reply shows
        // up in the comparison.
        answer = server.Receive(GetParam().answer.size() + 1, 300);
    }});
    ASSERT_EQ(Open("rfc2217"), 0) << errors.LastErrorDetail();
    EXPECT_EQ(Read(2), "AB");
    peer.Join();
    EXPECT_EQ(answer, GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Telnet, ServerRequests,
    testing::Values(ServerRequest{"EchoIsRefused", Verb(WILL, 1), Verb(DONT, 1)},
                    ServerRequest{"TerminalTypeIsRefused", Verb(DO, 24), Verb(WONT, 24)},
                    ServerRequest{"SuppressGoAheadIsAccepted", Verb(WILL, 3), Verb(DO, 3)},
                    ServerRequest{"BinaryAlreadyOnIsNotAnsweredAgain", Verb(DO, BINARY), ""},
                    ServerRequest{"ModemStateNoticeIsTakenSilently", ComPort(107, "\x30"), ""},
                    ServerRequest{"NoOperationIsSkipped", std::string{IAC, '\xF1'}, ""}),
    [](const testing::TestParamInfo<ServerRequest>& info) { return info.param.name; });

// Whatever a server wraps in a subnegotiation, however malformed, nested or
// cut off, and wherever the segments split it, never reaches the camera's
// bytes: an IAC and a command other than SE inside one ends it and counts as a
// command of its own. Each segment is sent on its own; "AB" are the camera's.
struct HiddenSubnegotiation {
    const char* name;
    std::vector<std::string> segments;
};

void PrintTo(const HiddenSubnegotiation& c, std::ostream* os) {
    *os << c.name;
}

class HiddenSubnegotiations : public NetworkLine,
                              public testing::WithParamInterface<HiddenSubnegotiation> {};

TEST_P(HiddenSubnegotiations, NeverReachTheCamerasBytes) {
    // The 20 ms pause between segments lets the client see them in separate reads, so its parser
    // has to keep its state across segments.
    peer.Serve({[&](Connection& server) {
        AcceptAndConfirm(server);
        for (const std::string& segment : GetParam().segments) {
            server.Send(segment);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        server.ClientClosed();
    }});
    ASSERT_EQ(Open("rfc2217"), 0) << errors.LastErrorDetail();
    EXPECT_EQ(Read(2, 300), "AB");
    // Nothing else may arrive: one more byte must time out within 100 ms with -5.
    EXPECT_EQ(Read(1, 100), "result -5") << "nothing else came from the camera";
}

// Opens a subnegotiation for option 24, the terminal type refused in ServerRequests.
const std::string kTerminalType = {IAC, SB, 24};
const std::string kEnd = {IAC, SE};
// Shaped like a camera reply, so a leak of any part of it would break the "AB" check.
const std::string kHiddenReply = "\x02"
                                 "002100\x03"
                                 "D7";

INSTANTIATE_TEST_SUITE_P(
    Telnet, HiddenSubnegotiations,
    testing::Values(
        HiddenSubnegotiation{
            "UnterminatedThenComplete",
            {"A" + kTerminalType + "x" + kTerminalType + kHiddenReply + kEnd + "B"}},
        HiddenSubnegotiation{
            "NestedInsideAnother",
            {"A" + kTerminalType + "x" + kTerminalType + kHiddenReply + kEnd + kEnd + "B"}},
        HiddenSubnegotiation{"EndedByANegotiation",
                             {"A" + kTerminalType + "x" + Verb(WILL, 3) + "B"}},
        HiddenSubnegotiation{"EndedByANoOperation",
                             {"A" + kTerminalType + "x" + std::string{IAC, '\xF1'} + "B"}},
        HiddenSubnegotiation{"SplitAfterEachIac",
                             {"A" + kTerminalType + "x" + std::string{IAC},
                              std::string{SB, 24} + kHiddenReply + std::string{IAC},
                              std::string{SE} + "B"}},
        HiddenSubnegotiation{"SplitAfterSubnegotiationBegins",
                             {"A" + std::string{IAC, SB}, kHiddenReply,
                              std::string{IAC, IAC} + "y" + std::string{IAC}, std::string{SB},
                              std::string{24} + kHiddenReply + kEnd + "B"}},
        HiddenSubnegotiation{
            "ComPortAnswerInsideAnother",
            {"A" + kTerminalType + "x" + ComPort(107, std::string{IAC, IAC} + kHiddenReply), "B"}}),
    [](const testing::TestParamInfo<HiddenSubnegotiation>& info) { return info.param.name; });

// A connection that cannot be set up is error 4 with a reason that says why,
// and never a hang.
struct FailedSetUp {
    const char* name;
    const char* scheme;
    TcpPeer::Script server; // empty: nothing listens
    const char* reason;
    int minMs, maxMs;
};

void PrintTo(const FailedSetUp& c, std::ostream* os) {
    *os << c.name;
}

class FailedSetUps : public NetworkLine, public testing::WithParamInterface<FailedSetUp> {};

TEST_P(FailedSetUps, AreErrorFourWithTheReason) {
    const FailedSetUp& setUp = GetParam();
    std::string url = peer.Url(setUp.scheme);
    // A null script means that nothing listens. The TcpPeer made in this block gives an address
    // and is destroyed at the end of the block, before the connect, so the test expects the port
    // to refuse.
    if (setUp.server) {
        peer.Serve({setUp.server});
    } else {
        TcpPeer closed;
        url = closed.Url(setUp.scheme);
    }
    std::string problem;
    channel = LineFor(errors, url, problem);
    ASSERT_TRUE(channel) << problem;
    const auto start = Clock::now();
    // Open gives the negated ErrPortOpen. The record must carry the same code and a reason that
    // names both the cause and the address.
    EXPECT_EQ(channel->Open(38400), -ErrPortOpen);
    const auto elapsed = MsSince(start);
    EXPECT_EQ(errors.LastError(), ErrPortOpen);
    EXPECT_NE(errors.LastErrorDetail().find(setUp.reason), std::string::npos)
        << errors.LastErrorDetail();
    EXPECT_NE(errors.LastErrorDetail().find(url), std::string::npos) << "the line is named";
    // The bounds accept a prompt failure, or one at the connect timeout where the server holds
    // without answering, but never a hang.
    EXPECT_GE(elapsed, setUp.minMs);
    EXPECT_LE(elapsed, setUp.maxMs);
    // A failed set-up must leave the line closed.
    EXPECT_FALSE(channel->IsOpen());
}

// Holds the connection 2 s past the client's connect timeout, so only that timeout can end the
// set-up.
const TcpPeer::Script kHoldsWithoutAnswering = [](Connection& server) {
    server.ClientClosed(NetworkChannel::kConnectTimeoutMs + 2000);
};

INSTANTIATE_TEST_SUITE_P(
    Connect, FailedSetUps,
    testing::Values(FailedSetUp{"RefusedPort", "socket", nullptr, "connection refused", 0, 1000},
                    FailedSetUp{"Rfc2217RefusedPort", "rfc2217", nullptr, "connection refused", 0,
                                1000},
                    FailedSetUp{"OptionRefused", "rfc2217",
                                [](Connection& server) {
                                    // Takes the client's offer in full before refusing the option.
                                    server.Receive(kClientOffer.size());
                                    server.Send(Verb(DONT, COM_PORT));
                                    server.ClientClosed();
                                },
                                "refuses COM Port Control", 0, 1000},
                    FailedSetUp{"OfferNeverAnswered", "rfc2217", kHoldsWithoutAnswering,
                                "did not answer the COM Port Control", 2900, 6000},
                    FailedSetUp{"SettingsNeverConfirmed", "rfc2217",
                                [](Connection& server) {
                                    server.Receive(kClientOffer.size());
                                    // Accepts the option but never confirms the settings.
                                    server.Send(kServerAccepts);
                                    server.ClientClosed(NetworkChannel::kConnectTimeoutMs + 2000);
                                },
                                "did not confirm the line settings", 2900, 6000},
                    FailedSetUp{"SpeedNotTaken", "rfc2217",
                                [](Connection& server) {
                                    AcceptAndConfirm(server, BigEndian(9600));
                                    server.ClientClosed();
                                },
                                "9600 baud instead of 38400", 0, 1000},
                    // 38400 once the bytes are added up, but not in the four
                    // bytes a confirmation has.
                    FailedSetUp{"SpeedConfirmedInFiveBytes", "rfc2217",
                                [](Connection& server) {
                                    AcceptAndConfirm(server, '\0' + BigEndian(38400));
                                    server.ClientClosed();
                                },
                                "baud rate in 5 bytes instead of 4", 0, 1000},
                    FailedSetUp{"SpeedConfirmedInThreeBytes", "rfc2217",
                                [](Connection& server) {
                                    AcceptAndConfirm(server, BigEndian(38400).substr(1));
                                    server.ClientClosed();
                                },
                                "baud rate in 3 bytes instead of 4", 0, 1000},
                    FailedSetUp{"ClosedAtOnce", "rfc2217",
                                [](Connection& server) {
                                    server.Receive(kClientOffer.size());
                                    // Closes without answering once the offer has been taken.
                                    server.Close();
                                },
                                "closed the connection", 0, 1000},
                    FailedSetUp{"PortInUse", "rfc2217",
                                [](Connection& server) {
                                    // Accepts the option, then sends a line of text and closes;
                                    // the reason must quote that text, without its line end.
                                    server.Send(Verb(WILL, COM_PORT) + "Port already in use\r\n");
                                    server.Close();
                                },
                                ", saying \"Port already in use\"", 0, 1000}),
    [](const testing::TestParamInfo<FailedSetUp>& info) { return info.param.name; });

TEST_F(NetworkLine, SilenceIsATimeOutAfterCountTimesTheByteTime) {
    peer.Serve({[](Connection& camera) { camera.ClientClosed(); }});
    ASSERT_EQ(Open("socket"), 0);
    const auto start = Clock::now();
    // Three bytes at 100 ms each set a 300 ms deadline. The 5 ms allows for clock granularity, and
    // the code recorded is ErrTimeout.
    EXPECT_EQ(Read(3, 100), "result -5");
    EXPECT_GE(MsSince(start), 3 * 100 - 5);
    EXPECT_EQ(errors.LastError(), ErrTimeout);
}

TEST_F(NetworkLine, StopEndsTheWaitAtOnceWithTheTimeOutCode) {
    peer.Serve({[](Connection& camera) { camera.ClientClosed(); }});
    ASSERT_EQ(Open("socket"), 0);
    // The read's own deadline is 10 bytes × 1000 ms = 10 s, so the stop has to be what ends it.
    const StoppedRead read = ReadStoppedAfter200Ms(10, 1000);
    EXPECT_EQ(read.result, "result -5");
    // At least 150 ms shows that the read waited for the stop rather than failing at once.
    EXPECT_GE(read.elapsedMs, 150);
    EXPECT_LT(read.elapsedMs, 2000) << "not the ten seconds of the read's own deadline";
}

// A long read first sleeps out the time its bytes need on the line: at 9600
// baud, 4000 bytes take over four seconds.
TEST_F(NetworkLine, StopEndsTheSleepWhileTheBytesAreOnTheLine) {
    // The peer stays silent for 10 s, so only the stop can end the read.
    peer.Serve({[](Connection& camera) { camera.ClientClosed(10000); }});
    ASSERT_EQ(Open("socket", 9600), 0);
    // At 10 ms per byte the deadline is still 40 s for 4000 bytes, and the line time at 9600 baud
    // exceeds four seconds.
    const StoppedRead read = ReadStoppedAfter200Ms(4000, 10);
    channel->Close();
    EXPECT_EQ(read.result, "result -5");
    EXPECT_GE(read.elapsedMs, 150);
    EXPECT_LT(read.elapsedMs, 2500) << "not the four seconds the bytes need on the line";
}

TEST_F(NetworkLine, BytesAlreadyArrivedAreNotSleptFor) {
    const std::string reply(3999, 'r');
    peer.Serve({[reply](Connection& camera) {
        camera.Send("a");
        camera.Receive(1);
        camera.Send(reply);
        camera.ClientClosed();
    }});
    ASSERT_EQ(Open("socket", 9600), 0);
    // The first exchange proves the line works before the long reply is asked for.
    ASSERT_EQ(Read(1), "a");
    ASSERT_EQ(Write("?"), 1);
    // The 300 ms pause lets the 3999 bytes arrive before the read starts, so no line time is owed
    // for them.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto start = Clock::now();
    EXPECT_EQ(Read(3999, 10), reply);
    EXPECT_LT(MsSince(start), 2000) << "not the four seconds the bytes would need on the line";
}

TEST_F(NetworkLine, PartialReplyTimesOutAndIsDiscarded) {
    peer.Serve({[](Connection& camera) {
        camera.Send("abc");
        camera.Receive(1);
        camera.Send("z");
        camera.ClientClosed();
    }});
    ASSERT_EQ(Open("socket"), 0);
    // Nine bytes at 20 ms each: the read times out after the three that came, and those three must
    // be discarded rather than kept for the next read.
    EXPECT_EQ(Read(9, 20), "result -5");
    // The peer sends z only after this write, so z is the first byte of the next read.
    EXPECT_EQ(Write("?"), 1);
    EXPECT_EQ(Read(1), "z") << "nothing of the earlier bytes is left";
}

TEST_F(NetworkLine, LostConnectionIsErrorElevenAtOnceAndTheNextOperationConnectsAgain) {
    std::string second;
    // The first script serves the first connection and closes it. The second serves the connection
    // made again by the next operation.
    peer.Serve({[](Connection& camera) {
                    camera.Receive(1);
                    camera.Close();
                },
                [&](Connection& camera) { second = camera.Receive(2); }});
    ASSERT_EQ(Open("socket"), 0);
    EXPECT_EQ(Write("?"), 1);
    const auto start = Clock::now();
    // Gives -11 well under the 10 × 1000 ms the read would otherwise allow, because the close is
    // reported as soon as it is seen.
    EXPECT_EQ(Read(10, 1000), "result -11");
    EXPECT_LT(MsSince(start), 2000) << "a broken connection is not waited out";
    EXPECT_EQ(errors.LastError(), ErrIo);
    EXPECT_NE(errors.LastErrorDetail().find("closed the connection"), std::string::npos)
        << errors.LastErrorDetail();
    EXPECT_TRUE(channel->IsOpen()) << "the line stays open for the next operation";
    // This write reconnects and reaches the second script.
    EXPECT_EQ(Write("ok"), 2);
    peer.Join();
    EXPECT_EQ(second, "ok");
}

// A server that says why it closes the connection is quoted; a camera's own
// bytes before a close are not taken for words.
TEST_F(NetworkLine, WhatAServerSaysAsItClosesIsQuoted) {
    struct Case {
        std::string sent;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"Port already in use\r\n",
         "the server closed the connection, saying \"Port already in use\""},
        {"\x06\x02"
         "000000\x03"
         "DA",
         "the server closed the connection"},
        {"", "the server closed the connection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TcpPeer server;
        server.Serve({[&](Connection& camera) {
            camera.Send(c.sent);
            camera.Close();
        }});
        std::string problem;
        channel = LineFor(errors, server.Url("socket"), problem);
        // A fresh line for each case; the shared record's reason is overwritten by each case's
        // failure.
        ASSERT_EQ(channel->Open(9600), 0);
        EXPECT_EQ(Read(64), "result -11");
        // Matched exactly: the address, a colon and a space, then the reason.
        EXPECT_EQ(errors.LastErrorDetail(), server.Url("socket") + ": " + c.reason);
    }
}

TEST_F(NetworkLine, ServerGoneForGoodIsErrorElevenWithTheReason) {
    auto server = std::make_unique<TcpPeer>();
    server->Serve({[](Connection& camera) { camera.Close(); }});
    std::string problem;
    channel = LineFor(errors, server->Url("socket"), problem);
    ASSERT_EQ(channel->Open(9600), 0);
    EXPECT_EQ(Read(1), "result -11");
    // Destroying the peer stops the listening, so the reconnect attempt on the next write is
    // refused.
    server.reset();
    EXPECT_EQ(Write("x"), -ErrIo);
    EXPECT_NE(errors.LastErrorDetail().find("connection refused"), std::string::npos)
        << errors.LastErrorDetail();
}

TEST_F(NetworkLine, Rfc2217PurgeDropsWhatTheServerSentBeforeItsAnswer) {
    std::string purge;
    peer.Serve({[&](Connection& server) {
        AcceptAndConfirm(server);
        server.Send("stale");
        // Takes bytes through the first IAC SE, which is the purge request. "stale" was sent
        // before it.
        purge = server.ReceiveThrough({IAC, SE});
        // Only the bytes after the server's answer to the purge may reach Read.
        server.Send("late" + ComPort(112, "\x01") + "ok");
        server.ClientClosed();
    }});
    ASSERT_EQ(Open("rfc2217"), 0) << errors.LastErrorDetail();
    EXPECT_EQ(channel->Purge(kPurgeRxClear | kPurgeTxClear), 0) << errors.LastErrorDetail();
    EXPECT_EQ(Read(2), "ok");
    EXPECT_EQ(purge, ComPort(12, "\x01"))
        << "the server's input only: nothing of ours ran out of time";
}

// The server is asked to drop its input in the same segment as the camera's
// next bytes, so that it wakes once for both.
TEST_F(NetworkLine, Rfc2217PurgeOfInputTravelsWithTheNextBytes) {
    std::string beforeWrite, withWrite;
    peer.Serve({[&](Connection& server) {
        AcceptAndConfirm(server);
        // Nothing may reach the server within 500 ms of the purge, because the request waits for
        // the next write.
        beforeWrite = server.Receive(1, 500);
        withWrite = server.ReceiveThrough("?");
        server.Send(ComPort(112, "\x01") + "ok");
        server.ClientClosed();
    }});
    ASSERT_EQ(Open("rfc2217"), 0) << errors.LastErrorDetail();
    EXPECT_EQ(channel->Purge(kPurgeRxClear | kPurgeTxClear), 0) << errors.LastErrorDetail();
    // The 1 s pause outlasts the server's 500 ms wait, so a request sent on its own would have
    // been seen there.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_EQ(Write("?"), 1);
    EXPECT_EQ(Read(2), "ok");
    channel->Close();
    peer.Join();
    EXPECT_EQ(beforeWrite, "");
    EXPECT_EQ(withWrite, ComPort(12, "\x01") + "?");
}

TEST_F(NetworkLine, Rfc2217ServerThatNeverAnswersAPurgeGetsNoneAfterTheFirst) {
    std::string afterSetUp;
    peer.Serve({[&](Connection& server) {
        AcceptAndConfirm(server, {}, 1);
        server.Send("ok");
        // Waits past the connect timeout for one byte. It must be the written "?", not a purge
        // request.
        afterSetUp = server.Receive(1, NetworkChannel::kConnectTimeoutMs + 2000);
    }});
    ASSERT_EQ(Open("rfc2217"), 0) << errors.LastErrorDetail();
    EXPECT_EQ(channel->Purge(kPurgeRxClear | kPurgeTxClear), 0);
    EXPECT_EQ(Write("?"), 1);
    peer.Join();
    EXPECT_EQ(afterSetUp, "?") << "no purge went to the server";
}

// A far end that keeps printing lines of text (a console, a logging device):
// dropping what arrived and a short read each take their own time, not a
// moment more per line for a close that never comes.
TEST_F(NetworkLine, ServerPrintingLinesHoldsNeitherPurgeNorReadPastItsTime) {
    peer.Serve({[](Connection& console) {
        // Keeps printing lines for as long as the client stays connected, checking for a close
        // every 5 ms.
        while (!console.ClientClosed(5)) {
            console.Send("status line from the console\r\n");
        }
    }});
    ASSERT_EQ(Open("socket", 9600), 0);
    // Lets lines pile up before the purge, so there is something to drop.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto start = Clock::now();
    EXPECT_EQ(channel->Purge(kPurgeRxClear | kPurgeTxClear), 0) << errors.LastErrorDetail();
    EXPECT_LT(MsSince(start), 500) << "a purge drops what has arrived without waiting";
    for (int read = 0; read < 20; ++read) {
        start = Clock::now();
        // Each one-byte read with a 20 ms limit must return a byte, in under 150 ms.
        EXPECT_EQ(Read(1, 20).size(), 1u);
        EXPECT_LT(MsSince(start), 150) << "a read of 20 ms";
    }
    channel->Close();
}

TEST_F(NetworkLine, OperationsBeforeOpenAreErrorThree) {
    std::string problem;
    channel = LineFor(errors, peer.Url("socket"), problem);
    ASSERT_TRUE(channel);
    // Made but never opened: Read gives -3, and Purge gives the negated ErrPortNotOpen.
    EXPECT_EQ(Read(1), "result -3");
    EXPECT_EQ(channel->Purge(kPurgeRxClear), -ErrPortNotOpen);
}

} // namespace
