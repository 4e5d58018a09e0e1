#pragma once

#include "channel_error.h"
#include "serial_line.h"

#include <memory>
#include <string>

// The line `device` names, not yet open: a network line for a socket:// or
// rfc2217:// URL, else the serial device at that path. An error (code 4 with
// the reason) for a malformed URL.
Result<std::unique_ptr<SerialLine>, ChannelError> MakeSerialLine(const std::string& device);

// A Camera Link serial library's channel and what the library's
// initialisation said (negative an error, positive a warning, 0 none).
struct LibraryChannel {
    std::unique_ptr<ByteChannel> channel;
    int initStatus = 0;
};

// Loads the Camera Link serial library `path` (also under its Linux names)
// and opens its serial index 0. After a failed initialisation the channel
// has no port: its transfers fail with error 3. Error 4 with the reasons when
// no candidate file loads or one lacks an entry point.
Result<LibraryChannel, ChannelError> OpenLibraryChannel(const std::string& path);
