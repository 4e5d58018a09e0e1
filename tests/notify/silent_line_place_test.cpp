// A camera that stays silent behind a network line: the error box names the
// line as it names a local port, also when a COM number leads to it.
#include "com_device_path.h"
#include "error_codes.h"
#include "error_text.h"
#include "recording_notifier.h"
#include "rfc2217_server.h"
#include "serial_link.h"
#include "tcp_peer.h"
#include "test_names.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// How the test reaches the line: by its URL, through COM7 set in the VRQ_COM7 environment
// variable, or through COM7 found by the profile lookup.
enum class Route { Url, ComEnvironment, ComProfile };

struct SilentCase {
    const char* what;
    const char* scheme;
    Route route;
    const char* placeSuffix; // after the URL in "No answer on ..."
};

class SilentNetworkLine : public testing::TestWithParam<SilentCase> {
protected:
    // Clears both COM7 routes after every case, also after a failed assertion, so a later case
    // cannot open the previous case's server.
    ~SilentNetworkLine() override {
        unsetenv("VRQ_COM7");
        SetComPortProfileLookup({});
    }
};

TEST_P(SilentNetworkLine, TheTimeOutNamesTheLine) {
    const SilentCase& c = GetParam();
    TcpPeer peer;
    peer.Serve({[&](TcpPeer::Connection& server) {
        // Only the rfc2217 scheme does the negotiation step. Without it, opening over RFC 2217
        // would not get as far as the timeout.
        if (std::string(c.scheme) == "rfc2217") {
            rfc2217_server::AcceptAndConfirm(server);
        }
        server.ClientClosed(10000); // accepts and never answers
    }});
    const std::string url = peer.Url(c.scheme);
    CSerialLink link;
    int opened = 0;
    switch (c.route) {
    case Route::Url:
        opened = link.OpenDevice(url, 9600);
        break;
    case Route::ComEnvironment:
        setenv("VRQ_COM7", url.c_str(), 1);
        opened = link.OpenComPort(7, 9600);
        break;
    case Route::ComProfile:
        SetComPortProfileLookup(
            [&](const std::string& entry) { return entry == "COM7" ? url : std::string(); });
        opened = link.OpenComPort(7, 9600);
        break;
    }
    ASSERT_EQ(opened, 0) << link.LastErrorDetail();
    // Send reports a failure as the negative error code.
    EXPECT_EQ(link.Send("01FF810C000000"), -ErrTimeout);
    RecordingNotifier notifier;
    ShowLastError(link);
    ASSERT_EQ(notifier.details.size(), 1u);
    // The place is the URL alone when the line was named directly. When a COM number led to it, "
    // (COM7)" follows the URL.
    EXPECT_EQ(notifier.details[0], "No answer on " + url + c.placeSuffix);
    link.Close();
    // Closing the link first lets the server's wait for the client to close end, so Join returns.
    peer.Join();
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SilentNetworkLine,
    testing::Values(SilentCase{"raw TCP named directly", "socket", Route::Url, ""},
                    SilentCase{"RFC 2217 named directly", "rfc2217", Route::Url, ""},
                    SilentCase{"raw TCP through VRQ_COM7", "socket", Route::ComEnvironment,
                               " (COM7)"},
                    SilentCase{"RFC 2217 through the profile's Ports", "rfc2217", Route::ComProfile,
                               " (COM7)"}),
    testnames::NameFromField<&SilentCase::what>{});

} // namespace
