#pragma once

#include <string>
#include <vector>

// A serial device present on this machine, with what the system knows of it.
// Fields the system does not report stay empty.
struct SerialDevice {
    std::string path;     // "/dev/ttyUSB0"
    std::string byIdPath; // "/dev/serial/by-id/usb-FTDI_...", the name that survives replugging
    std::string driver;   // "ftdi_sio", "cdc_acm", "serial"
    std::string vendorId; // USB ids as four hexadecimal digits: "0403"
    std::string productId;
    std::string manufacturer; // USB strings: "FTDI", "FT232R USB UART", "A1B2C3"
    std::string product;
    std::string serialNumber;

    // The path to store for this device: the by-id name where there is one.
    const std::string& PreferredPath() const { return byIdPath.empty() ? path : byIdPath; }

    // For a person: "FTDI FT232R USB UART, serial A1B2C3 (USB 0403:6001)",
    // or the driver's name when no USB strings are known.
    std::string Description() const;
};

// The serial devices present: every /dev/serial/by-id link with its target,
// and the ttyUSB*, ttyACM* and real ttyS* ports (those whose driver reports a
// UART), sorted by device name with numbers in numeric order. Only character
// devices count: a FIFO or a dangling link named like a port is left out.
// `root` is the folder that holds "dev" and "sys"; "/" on a running system, a
// fake tree in tests. Paths in the result are as seen from inside `root`.
std::vector<SerialDevice> ListSerialDevices(const std::string& root = "/");
