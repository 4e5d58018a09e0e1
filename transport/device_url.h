#pragma once

#include <optional>
#include <string>

// A serial line reached over the network instead of a local device:
// "socket://HOST:PORT" carries the bytes over TCP as they are,
// "rfc2217://HOST:PORT" speaks Telnet with the COM Port Control option, so
// the line's speed is set and its buffers purged at the far end. HOST may be
// a name, an IPv4 address or an IPv6 address in brackets.
struct DeviceUrl {
    enum class Kind { RawSocket, Rfc2217 };

    Kind kind = Kind::RawSocket;
    std::string host;
    int port = 0;
};

// True when `path` names a network line (by its scheme alone, so that a
// malformed URL is reported as such rather than looked for on the disk).
bool IsDeviceUrl(const std::string& path);

// The parts of `text`, or nothing with what is wrong in `problem`.
std::optional<DeviceUrl> ParseDeviceUrl(const std::string& text, std::string& problem);
