/*
 * Carries the camera's bytes over TCP with no framing: Negotiate succeeds at once, Encode and
 * Decode copy the bytes as they are, and the replies stream stays empty.
 */
#include "socket_channel.h"

SocketChannel::SocketChannel(DeviceUrl address, std::string url)
    : NetworkChannel(std::move(address), std::move(url)) {}

bool SocketChannel::Negotiate(std::int64_t, std::string&) {
    return true;
}

std::string SocketChannel::Encode(const std::uint8_t* bytes, int count) const {
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
}

void SocketChannel::Decode(const std::uint8_t* bytes, int count, std::string& camera,
                           std::string&) {
    camera.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
}

// There is no exchange with the server, so the purge is ready at once.
NetworkChannel::Wait SocketChannel::PurgeServer(bool, bool, std::int64_t, std::string&) {
    return Wait::Ready;
}
