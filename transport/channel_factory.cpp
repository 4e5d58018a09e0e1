/*
 * Turns a device string into its transport. A plain path becomes a serial port object, and a
 * parsed URL becomes an RFC 2217 channel or a socket channel, each left unopened. A library path
 * is loaded and opened at once, and its initialisation status travels with the channel.
 */
#include "channel_factory.h"

#include "cl_serial_library.h"
#include "com_port.h"
#include "device_url.h"
#include "diagnostic_log.h"
#include "error_codes.h"
#include "monotonic_clock.h"
#include "rfc2217_channel.h"
#include "socket_channel.h"

Result<std::unique_ptr<SerialLine>, ChannelError> MakeSerialLine(const std::string& device) {
    if (!IsDeviceUrl(device)) {
        return std::unique_ptr<SerialLine>(std::make_unique<ComPort>(device));
    }
    std::string problem;
    const std::optional<DeviceUrl> address = ParseDeviceUrl(device, problem);
    if (!address) {
        DebugLine(DebugCategory::Transport, "not a network line: " + device + ": " + problem);
        // A malformed URL is logged and reported as the port-open error, with the parser's reason.
        return ChannelFailure(ErrPortOpen, problem);
    }
    if (address->kind == DeviceUrl::Kind::Rfc2217) {
        return std::unique_ptr<SerialLine>(std::make_unique<Rfc2217Channel>(*address, device));
    }
    // Every parsed kind other than RFC 2217 gets a plain socket channel.
    return std::unique_ptr<SerialLine>(std::make_unique<SocketChannel>(*address, device));
}

Result<LibraryChannel, ChannelError> OpenLibraryChannel(const std::string& path) {
    auto library = std::make_unique<ClSerialLibrary>(SystemClock());
    const ChannelResult status = library->Open(path);
    if (!status) {
        // Only load or entry-point failures end here; a failed initialisation comes back as a
        // success value of -1.
        return Failure(status.error());
    }
    return LibraryChannel{std::move(library), *status};
}
