#pragma once

#include "network_channel.h"

// socket://HOST:PORT: the camera's bytes over TCP as they are. The line's
// speed is whatever the device server was set up with; a purge can only drop
// what has already arrived here.
class SocketChannel final : public NetworkChannel {
public:
    SocketChannel(DeviceUrl address, std::string url);

protected:
    bool Negotiate(std::int64_t deadlineMs, std::string& reason) override;
    std::string Encode(const std::uint8_t* bytes, int count) const override;
    void Decode(const std::uint8_t* bytes, int count, std::string& camera,
                std::string& replies) override;
    Wait PurgeServer(bool input, bool output, std::int64_t deadlineMs,
                     std::string& reason) override;
};
