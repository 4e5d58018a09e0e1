/*
 * Recognises and splits network line addresses. A case-insensitive scheme prefix picks raw TCP or
 * RFC 2217. The rest is split into a host, bracketed when it is IPv6, and a port that ParseDecimal
 * must find in 1 to 65535. On each failure the function returns nothing and leaves a message in
 * the caller's string.
 */
#include "device_url.h"

#include "decimal_text.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* kRawScheme = "socket://";
constexpr const char* kRfc2217Scheme = "rfc2217://";

// Schemes are case-insensitive: RFC2217:// and Socket:// name network lines too.
bool StartsWithScheme(const std::string& text, const std::string& prefix) {
    // The size check comes first, so std::equal never reads past the end of a text shorter than
    // the prefix.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

bool IsDeviceUrl(const std::string& path) {
    return StartsWithScheme(path, kRawScheme) || StartsWithScheme(path, kRfc2217Scheme);
}

std::optional<DeviceUrl> ParseDeviceUrl(const std::string& text, std::string& problem) {
    DeviceUrl url;
    std::string rest;
    if (StartsWithScheme(text, kRawScheme)) {
        rest = text.substr(std::string(kRawScheme).size());
    } else if (StartsWithScheme(text, kRfc2217Scheme)) {
        url.kind = DeviceUrl::Kind::Rfc2217;
        rest = text.substr(std::string(kRfc2217Scheme).size());
    } else {
        problem = text + ": a network line is socket://HOST:PORT or rfc2217://HOST:PORT";
        return std::nullopt;
    }
    std::string portText;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        // compare(close + 1, 1, ":") is nonzero when nothing, or anything but a colon, follows the
        // bracket; "[::1]:80" passes with host "::1" and port text "80".
        if (close == std::string::npos || rest.compare(close + 1, 1, ":") != 0) {
            problem = text + ": an IPv6 address goes in brackets, followed by :PORT";
            return std::nullopt;
        }
        url.host = rest.substr(1, close - 1);
        portText = rest.substr(close + 2);
    } else {
        const std::size_t colon = rest.rfind(':');
        // A second colon means an unbracketed IPv6 address or stray text, so "a:b:80" is refused
        // as lacking a port.
        if (colon == std::string::npos || rest.find(':') != colon) {
            problem = text + ": the port is missing (HOST:PORT)";
            return std::nullopt;
        }
        url.host = rest.substr(0, colon);
        portText = rest.substr(colon + 1);
    }
    if (url.host.empty()) {
        problem = text + ": the host is missing (HOST:PORT)";
        return std::nullopt;
    }
    const auto port = ParseDecimal(portText, 1, 65535);
    if (!port) {
        problem = text + ": the port must be a number from 1 to 65535";
        return std::nullopt;
    }
    url.port = *port;
    return url;
}
