#include "ports_command.h"

#include "com_device_path.h"
#include "json_writer.h"
#include "serial_device_list.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kComCount = 10;
// The device column fits a /dev/serial/by-id name; a longer path (a mapping
// may hold anything) overruns it rather than padding every row to its length.
constexpr std::size_t kMaxDeviceColumn = 64;

std::string PlainReport(const std::vector<SerialDevice>& devices) {
    std::vector<ComMapping> mappings;
    std::size_t width = 6;
    for (int port = 1; port <= kComCount; ++port) {
        mappings.push_back(ResolveComPort(port));
        width = std::clamp(mappings.back().path.size(), width, kMaxDeviceColumn);
    }
    std::string text = "COM    DEVICE" + std::string(width - 6 + 2, ' ') + "FROM\n";
    for (int port = 1; port <= kComCount; ++port) {
        const ComMapping& mapping = mappings[static_cast<std::size_t>(port - 1)];
        char number[8];
        std::snprintf(number, sizeof number, "COM%-2d  ", port);
        const std::size_t padding = width - std::min(width, mapping.path.size()) + 2;
        text += number + mapping.path + std::string(padding, ' ') +
                ComMappingSourceName(mapping.source) + "\n";
    }
    text += "\nSerial devices present:\n";
    if (devices.empty()) {
        text += "  (none)\n";
    }
    for (const SerialDevice& device : devices) {
        text += "  " + device.path + "  " + device.Description() + "\n";
        if (!device.byIdPath.empty()) {
            text += "    " + device.byIdPath + "\n";
        }
    }
    return text;
}

std::string JsonReport(const std::vector<SerialDevice>& devices) {
    JsonWriter json;
    json.BeginObject().Key("com").BeginArray();
    for (int port = 1; port <= kComCount; ++port) {
        const ComMapping mapping = ResolveComPort(port);
        json.BeginObject()
            .Key("com")
            .Integer(port)
            .Key("device")
            .String(mapping.path)
            .Key("source")
            .String(ComMappingSourceName(mapping.source))
            .EndObject();
    }
    json.EndArray().Key("devices").BeginArray();
    for (const SerialDevice& device : devices) {
        json.BeginObject().Key("device").String(device.path).Key("by_id");
        if (device.byIdPath.empty()) {
            json.Null();
        } else {
            json.String(device.byIdPath);
        }
        json.Key("driver")
            .String(device.driver)
            .Key("vendor_id")
            .String(device.vendorId)
            .Key("product_id")
            .String(device.productId)
            .Key("manufacturer")
            .String(device.manufacturer)
            .Key("product")
            .String(device.product)
            .Key("serial_number")
            .String(device.serialNumber)
            .Key("description")
            .String(device.Description())
            .EndObject();
    }
    json.EndArray().EndObject();
    return json.Text() + "\n";
}

} // namespace

std::string PortsReport(bool json) {
    const std::vector<SerialDevice> devices = ListSerialDevices();
    return json ? JsonReport(devices) : PlainReport(devices);
}
