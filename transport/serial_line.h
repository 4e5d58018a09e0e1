#pragma once

#include "byte_channel.h"

// How a serial line is set up: the baud rate and the frame (data bits,
// stop-bits code 0 one / 2 two, parity code 0 none / 1 odd / 2 even).
struct LineSettings {
    int baud = 9600;
    int dataBits = 8;
    int stopBitsCode = 0;
    int parityCode = 0;
};

// A serial line that is opened on a device path or a network URL: a local
// serial device or a line behind a device server.
class SerialLine : public ByteChannel {
public:
    // 0, or why the line cannot be used. A local device whose settings are
    // refused stays open (as the platform's serial ports do).
    virtual ChannelResult Open(const LineSettings& settings) = 0;
    virtual void Close() = 0;

    // Whether opening waits on the network (connect, negotiation) as long as
    // a transfer may wait on the line.
    virtual bool OpenWaitsLikeATransfer() const = 0;
};
