/*
 * Checks which texts count as network line addresses and how they are split into kind, host and
 * port. A refused form must quote its own text in the reason. Each UrlCase row runs through one
 * parameterised test, and kind, host and port are compared only for rows marked valid.
 */
#include "device_url.h"

#include <gtest/gtest.h>

namespace {

struct UrlCase {
    const char* name;
    const char* text;
    bool valid;
    DeviceUrl::Kind kind;
    const char* host;
    int port;
};

// Lets gtest print a case by its name rather than dumping the struct's bytes.
void PrintTo(const UrlCase& c, std::ostream* os) {
    *os << c.name;
}

class DeviceUrls : public testing::TestWithParam<UrlCase> {};

TEST_P(DeviceUrls, AreSplitOrRefusedWithTheReason) {
    const UrlCase& c = GetParam();
    // Every row, valid or not, has a socket or rfc2217 scheme in some capitalisation, so
    // IsDeviceUrl must accept each row before parsing decides.
    EXPECT_TRUE(IsDeviceUrl(c.text)) << "the scheme alone makes it a network line";
    std::string problem;
    const auto url = ParseDeviceUrl(c.text, problem);
    ASSERT_EQ(url.has_value(), c.valid) << problem;
    if (!c.valid) {
        // A refusal must contain the refused text somewhere in its reason.
        EXPECT_NE(problem.find(c.text), std::string::npos) << problem;
        return;
    }
    EXPECT_EQ(url->kind, c.kind);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
}

constexpr auto Raw = DeviceUrl::Kind::RawSocket;
constexpr auto Telnet = DeviceUrl::Kind::Rfc2217;

INSTANTIATE_TEST_SUITE_P(
    Forms, DeviceUrls,
    testing::Values(
        UrlCase{"RawAddress", "socket://127.0.0.1:4000", true, Raw, "127.0.0.1", 4000},
        UrlCase{"TelnetName", "rfc2217://line3-box:2217", true, Telnet, "line3-box", 2217},
        UrlCase{"Ipv6InBrackets", "rfc2217://[::1]:7000", true, Telnet, "::1", 7000},
        UrlCase{"TelnetSchemeInCapitals", "RFC2217://box:2217", true, Telnet, "box", 2217},
        UrlCase{"RawSchemeCapitalised", "Socket://10.0.0.5:4001", true, Raw, "10.0.0.5", 4001},
        UrlCase{"RawSchemeInCapitals", "SOCKET://box:7", true, Raw, "box", 7},
        UrlCase{"CapitalsWithoutPort", "RFC2217://127.0.0.1", false, Raw, "", 0},
        UrlCase{"PortMissing", "socket://127.0.0.1", false, Raw, "", 0},
        UrlCase{"HostMissing", "socket://:4000", false, Raw, "", 0},
        UrlCase{"PortZero", "socket://box:0", false, Raw, "", 0},
        UrlCase{"PortTooHigh", "socket://box:65536", false, Raw, "", 0},
        UrlCase{"PortNotANumber", "socket://box:20x1", false, Raw, "", 0},
        UrlCase{"Ipv6WithoutBrackets", "socket://::1:7000", false, Raw, "", 0},
        UrlCase{"Ipv6PortMissing", "rfc2217://[::1]7000", false, Raw, "", 0}),
    [](const testing::TestParamInfo<UrlCase>& info) { return info.param.name; });

// A plain path, a path that merely contains a scheme, a Windows port name and an unknown telnet
// scheme must all stay device paths.
TEST(DeviceUrlsAndPaths, DevicePathsAreNoUrls) {
    for (const char* path : {"/dev/ttyUSB0", "/tmp/socket://x", "COM3", "telnet://box:23"}) {
        EXPECT_FALSE(IsDeviceUrl(path)) << path;
    }
}

} // namespace
