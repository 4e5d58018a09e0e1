/*
 * Builds the report of `vrqctl ports` in two forms from one scan of the serial devices: PortsText
 * and PortsJson each call ListSerialDevices once and hand the list to a builder. Both builders
 * resolve COM 1 to 10 through ResolveComPort, so the profile has to be installed before either is
 * called. The plain form lines the mappings up in columns; the JSON form gives the same fields as
 * named members.
 */
#include "ports_command.h"

#include "com_device_path.h"
#include "json_output.h"
#include "serial_device_list.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// COM1 to COM10; both reports number ports from 1, so the mapping of a port sits at index port -
// 1.
constexpr int kComCount = 10;
// The device column fits a /dev/serial/by-id name; a longer path (a mapping
// may hold anything) overruns it rather than padding every row to its length.
constexpr std::size_t kMaxDeviceColumn = 64;

std::string PlainReport(const std::vector<SerialDevice>& devices) {
    std::vector<ComMapping> mappings;
    // Starts at 6, the width of the "DEVICE" heading, and grows to the longest path but never past
    // kMaxDeviceColumn: a path of 80 characters gives 64, one of 3 leaves the width as it was.
    std::size_t width = 6;
    for (int port = 1; port <= kComCount; ++port) {
        mappings.push_back(ResolveComPort(port));
        width = std::clamp(mappings.back().path.size(), width, kMaxDeviceColumn);
    }
    // Pads the heading so that FROM starts two blanks after the device column: with width 20,
    // DEVICE is followed by 16 blanks.
    std::string text = "COM    DEVICE" + std::string(width - 6 + 2, ' ') + "FROM\n";
    for (int port = 1; port <= kComCount; ++port) {
        const ComMapping& mapping = mappings[static_cast<std::size_t>(port - 1)];
        char number[8];
        std::snprintf(number, sizeof number, "COM%-2d  ", port);
        // A path longer than the column gets only the two separating blanks; min keeps the
        // unsigned subtraction from wrapping.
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

Json JsonReport(const std::vector<SerialDevice>& devices) {
    Json com = Json::array();
    for (int port = 1; port <= kComCount; ++port) {
        const ComMapping mapping = ResolveComPort(port);
        com.push_back({{"com", port},
                       {"device", mapping.path},
                       {"source", ComMappingSourceName(mapping.source)}});
    }
    Json listed = Json::array();
    for (const SerialDevice& device : devices) {
        listed.push_back({{"device", device.path},
                          {"by_id", device.byIdPath.empty() ? Json() : Json(device.byIdPath)},
                          {"driver", device.driver},
                          {"vendor_id", device.vendorId},
                          {"product_id", device.productId},
                          {"manufacturer", device.manufacturer},
                          {"product", device.product},
                          {"serial_number", device.serialNumber},
                          {"description", device.Description()}});
    }
    return {{"com", com}, {"devices", listed}};
}

} // namespace

std::string PortsText() {
    return PlainReport(ListSerialDevices());
}

Json PortsJson() {
    return JsonReport(ListSerialDevices());
}
