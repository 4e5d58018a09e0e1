#include "serial_device_list.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) {
        line.pop_back();
    }
    return line;
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool IsCandidateName(const std::string& name) {
    return StartsWith(name, "ttyUSB") || StartsWith(name, "ttyACM") || StartsWith(name, "ttyS");
}

// A ttyS port is only a real one when its driver found a UART behind it: the
// kernel makes ttyS0 to ttyS31 whether or not there is hardware, and reports
// the UART type 0 (unknown) for the empty ones.
bool HasUart(const fs::path& ttyClass) {
    const std::string type = FirstLine(ttyClass / "type");
    return !type.empty() && type != "0";
}

// Only a character device is a serial port: a FIFO, a plain file or a link to
// nothing named like one is not.
bool IsCharacterDevice(const fs::path& path) {
    std::error_code ec;
    return fs::is_character_file(path, ec);
}

// `path` inside the tree as a path below `root`, or nothing when it leads out.
std::string InsideRoot(const fs::path& root, const fs::path& path) {
    const fs::path relative = path.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") {
        return {};
    }
    return "/" + relative.generic_string();
}

// The directory the symbolic link at `link` points to, resolved inside the tree.
fs::path Resolved(const fs::path& link) {
    std::error_code ec;
    const fs::path resolved = fs::canonical(link, ec);
    return ec ? fs::path{} : resolved;
}

// Since Linux 6.5 a port's device is the serial core's own, on the
// "serial-base" bus (drivers "port" and "ctrl"); the driver that found the
// hardware (serial8250, serial, ...) is that of an ancestor.
std::string HardwareDriver(fs::path device, const fs::path& sys) {
    for (; !device.empty() && device != sys && device != device.root_path();
         device = device.parent_path()) {
        const fs::path driver = Resolved(device / "driver");
        if (driver.parent_path().parent_path().filename() != "serial-base") {
            return driver.filename().string();
        }
    }
    return {};
}

// The device node a /dev/serial/by-id link names, inside the tree: udev makes
// them point straight at the node ("../../ttyUSB0").
fs::path LinkTarget(const fs::path& root, const fs::path& link) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(link, ec);
    if (ec) {
        return {};
    }
    return (target.is_absolute() ? root / target.relative_path() : link.parent_path() / target)
        .lexically_normal();
}

void ReadSysfs(const fs::path& root, const std::string& name, SerialDevice& device) {
    const fs::path ttyClass = root / "sys/class/tty" / name;
    const fs::path hardware = Resolved(ttyClass / "device");
    if (hardware.empty()) {
        return;
    }
    const fs::path sys = Resolved(root / "sys");
    device.driver = HardwareDriver(hardware, sys);
    // The USB device's own attributes sit in an ancestor of the port's folder.
    for (fs::path folder = hardware;
         !folder.empty() && folder != sys && folder != folder.root_path();
         folder = folder.parent_path()) {
        if (fs::exists(folder / "idVendor")) {
            device.vendorId = FirstLine(folder / "idVendor");
            device.productId = FirstLine(folder / "idProduct");
            device.manufacturer = FirstLine(folder / "manufacturer");
            device.product = FirstLine(folder / "product");
            device.serialNumber = FirstLine(folder / "serial");
            return;
        }
    }
}

// Splits "ttyUSB10" into ("ttyUSB", 10) so that ttyUSB2 sorts before ttyUSB10.
std::pair<std::string, long> SortKey(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) {
        --digits;
    }
    const std::string number = name.substr(digits);
    return {path.substr(0, path.size() - number.size()),
            number.empty() || number.size() > 9 ? -1 : std::stol(number)};
}

} // namespace

std::string SerialDevice::Description() const {
    std::string text = manufacturer;
    if (!product.empty()) {
        text += (text.empty() ? "" : " ") + product;
    }
    if (!serialNumber.empty()) {
        text += (text.empty() ? "serial " : ", serial ") + serialNumber;
    }
    if (!vendorId.empty()) {
        text += (text.empty() ? "USB " : " (USB ") + vendorId + ":" + productId +
                (text.empty() ? "" : ")");
    }
    if (text.empty()) {
        text = driver.empty() ? "serial port" : driver;
    }
    return text;
}

std::vector<SerialDevice> ListSerialDevices(const std::string& rootText) {
    const fs::path root = Resolved(rootText.empty() ? "/" : rootText);
    std::map<std::string, SerialDevice> found; // by device path
    std::error_code ec;
    if (root.empty()) {
        return {};
    }
    for (const auto& entry : fs::directory_iterator(root / "dev", ec)) {
        const std::string name = entry.path().filename().string();
        if (!IsCandidateName(name) || !IsCharacterDevice(entry.path())) {
            continue;
        }
        const fs::path ttyClass = root / "sys/class/tty" / name;
        if (StartsWith(name, "ttyS") && !HasUart(ttyClass)) {
            continue;
        }
        SerialDevice device;
        device.path = "/dev/" + name;
        ReadSysfs(root, name, device);
        found[device.path] = std::move(device);
    }
    for (const auto& entry : fs::directory_iterator(root / "dev/serial/by-id", ec)) {
        const fs::path target = LinkTarget(root, entry.path());
        const std::string targetPath = target.empty() ? std::string{} : InsideRoot(root, target);
        if (targetPath.empty() || !IsCharacterDevice(target)) {
            continue;
        }
        SerialDevice& device = found[targetPath];
        if (device.path.empty()) {
            device.path = targetPath;
            ReadSysfs(root, target.filename().string(), device);
        }
        const std::string byId = "/dev/serial/by-id/" + entry.path().filename().string();
        if (device.byIdPath.empty() || byId < device.byIdPath) {
            device.byIdPath = byId;
        }
    }
    std::vector<SerialDevice> devices;
    for (auto& [path, device] : found) {
        devices.push_back(std::move(device));
    }
    std::sort(devices.begin(), devices.end(), [](const SerialDevice& a, const SerialDevice& b) {
        return SortKey(a.path) < SortKey(b.path);
    });
    return devices;
}
