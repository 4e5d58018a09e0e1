// The serial devices present, listed from a fake /dev and /sys tree built
// the way the kernel lays them out (relative symbolic links throughout).
#include "serial_device_list.h"
#include "test_process.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A machine's /dev and /sys, small.
class FakeMachine {
public:
    // Every helper below writes under this temporary folder, and ListSerialDevices is handed it as
    // the root; the tests still expect paths such as /dev/ttyS0, so the root's own prefix never
    // shows in what is listed.
    const std::string& Root() const { return m_root; }

    // A character device, as the kernel's nodes are (one that anybody may make).
    void DeviceNode(const std::string& name) { Link("dev/" + name, "/dev/null"); }

    // Things in /dev named like a port that are none.
    void Fifo(const std::string& name) {
        // mkfifo makes no parent folders, unlike File and Link, so dev is created first; its
        // result is not checked.
        fs::create_directories(Path("dev"));
        ::mkfifo(Path("dev/" + name).c_str(), 0600);
    }
    void PlainFile(const std::string& name) { File("dev/" + name, ""); }
    // The relative target resolves from the dev folder itself, where nothing of that name exists,
    // so the link leads nowhere.
    void DanglingLink(const std::string& name) { Link("dev/" + name, "no-such-device"); }

    // A USB serial adapter: the USB device with its strings, one interface,
    // the port, its tty class entry and the driver link.
    void UsbAdapter(const std::string& tty, const std::string& usbPath, const std::string& driver,
                    const std::string& vendor, const std::string& product,
                    const std::string& manufacturer, const std::string& productName,
                    const std::string& serial) {
        // Each sysfs value gets a trailing newline; an empty string still leaves a file holding
        // only the newline, and the expected descriptions then leave that value out (ch341 shows
        // just "USB 1a86:7523").
        const std::string usb = "sys/devices/pci0000:00/0000:00:14.0/" + usbPath;
        File(usb + "/idVendor", vendor + "\n");
        File(usb + "/idProduct", product + "\n");
        File(usb + "/manufacturer", manufacturer + "\n");
        File(usb + "/product", productName + "\n");
        File(usb + "/serial", serial + "\n");
        // The port sits several folders below the USB device folder that holds idVendor and the
        // strings, so a lookup that starts at the port has to climb its parents to reach them.
        const std::string port = usb + "/" + usbPath + ":1.0/" + tty;
        fs::create_directories(Path(port + "/tty/" + tty));
        fs::create_directories(Path("sys/bus/usb-serial/drivers/" + driver));
        // The target is computed from the port folder because a relative link resolves from the
        // folder holding it; from sys/devices/a/b, sys/bus/usb-serial/drivers/ftdi_sio becomes
        // ../../../bus/usb-serial/drivers/ftdi_sio.
        Link(port + "/driver", Relative("sys/bus/usb-serial/drivers/" + driver, port));
        // From port/tty/<tty>, the folder holding this link, ../.. resolves back to the port.
        Link(port + "/tty/" + tty + "/device", "../..");
        // The class entry points at the tty folder, and that folder's device link leads on to the
        // port and its parents.
        Link("sys/class/tty/" + tty, Relative(port + "/tty/" + tty, "sys/class/tty"));
        DeviceNode(tty);
    }

    // An on-board port; `uartType` 0 when the driver found no UART there.
    // Before Linux 6.5 the port's device is the controller that `driver` on
    // `bus` took; since then it is the serial core's port device below the
    // controller, both on the "serial-base" bus ("port" and "ctrl").
    enum class Layout { BeforeSerialBase, SerialBase };
    // ttyS1 and ttyS6, both made with uartType 0, are missing from the expected list, so the type
    // file decides whether an on-board port is listed.
    void BoardPort(const std::string& tty, int uartType, Layout layout = Layout::BeforeSerialBase,
                   const std::string& controller = "platform/serial8250",
                   const std::string& bus = "platform", const std::string& driver = "serial8250") {
        const std::string hardware = "sys/devices/" + controller;
        DriverLink(hardware, bus, driver);
        std::string device = hardware;
        // Example: controller platform/serial8250 gives sys/devices/platform/serial8250, then
        // serial8250:0 bound to ctrl and serial8250:0/serial8250:0.0 bound to port; the cases for
        // ttyS4 and ttyS5 still expect the controller's driver, so both serial-base levels are
        // passed over.
        if (layout == Layout::SerialBase) {
            const std::string name = fs::path(controller).filename().string() + ":0";
            device = hardware + "/" + name;
            DriverLink(device, "serial-base", "ctrl");
            device += "/" + name + ".0";
            DriverLink(device, "serial-base", "port");
        }
        const std::string port = device + "/tty/" + tty;
        File(port + "/type", std::to_string(uartType) + "\n");
        // As for USB ports, ../.. from device/tty/<tty> leads back to the port's device folder.
        Link(port + "/device", "../..");
        Link("sys/class/tty/" + tty, Relative(port, "sys/class/tty"));
        DeviceNode(tty);
    }

    // The target ../../<tty> resolves from dev/serial/by-id to dev/<tty>; the tests expect the
    // link's own /dev/serial/by-id path as byIdPath.
    void ById(const std::string& name, const std::string& tty) {
        Link("dev/serial/by-id/" + name, "../../" + tty);
    }

private:
    fs::path Path(const std::string& relative) const { return fs::path(m_root) / relative; }
    void File(const std::string& relative, const std::string& text) {
        fs::create_directories(Path(relative).parent_path());
        std::ofstream(Path(relative)) << text;
    }
    // The ignored error leaves an existing link in place instead of failing, which lets several
    // ports share one controller: ttyS0, ttyS1, ttyS4 and ttyS6 all ask for the same serial8250
    // driver link on sys/devices/platform/serial8250.
    void Link(const std::string& relative, const std::string& target) {
        fs::create_directories(Path(relative).parent_path());
        std::error_code ignored;
        fs::create_symlink(target, Path(relative), ignored);
    }
    // Both folders are made first, so the link has a folder to sit in and its relative target
    // joins two paths of the tree.
    void DriverLink(const std::string& device, const std::string& bus, const std::string& driver) {
        const std::string folder = "sys/bus/" + bus + "/drivers/" + driver;
        fs::create_directories(Path(folder));
        fs::create_directories(Path(device));
        Link(device + "/driver", Relative(folder, device));
    }
    // lexically_relative works on the strings alone, so neither path has to exist yet; both must
    // be relative to the root for the result to resolve inside the tree.
    static std::string Relative(const std::string& to, const std::string& from) {
        return fs::path(to).lexically_relative(from).string();
    }

    // m_dir is declared before m_root, so it is built first; m_root's initializer reads its path.
    testproc::TempDir m_dir;
    std::string m_root = m_dir.Path().string();
};

// An empty byId means no by-id link is expected, and PreferredPath should then give path; an empty
// driver means none is known.
struct Expected {
    std::string name;
    std::string path;
    std::string byId;
    std::string driver;
    std::string description;
};

// Tests are listed by their case name, not by a dump of the case.
void PrintTo(const Expected& c, std::ostream* out) {
    *out << c.name;
}

// The machine is built once, on the first call, and shared by every test that calls this; it is
// never deleted, so its destructor never runs.
FakeMachine& Workshop() {
    static FakeMachine* machine = [] {
        auto* m = new FakeMachine;
        m->UsbAdapter("ttyUSB0", "usb1/1-2", "ftdi_sio", "0403", "6001", "FTDI", "FT232R USB UART",
                      "A1B2C3");
        m->ById("usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0", "ttyUSB0");
        m->UsbAdapter("ttyUSB10", "usb1/1-3", "pl2303", "067b", "2303", "Prolific Technology Inc.",
                      "USB-Serial Controller", "");
        m->UsbAdapter("ttyUSB2", "usb1/1-4", "ch341", "1a86", "7523", "", "", "");
        m->UsbAdapter("ttyACM0", "usb2/2-1", "cdc_acm", "2341", "0043", "Arduino", "Uno", "7543");
        m->ById("usb-Arduino_Uno_7543-if00", "ttyACM0");
        m->BoardPort("ttyS0", 4);
        // Type 0: a tty entry with no UART, which the expected list leaves out.
        m->BoardPort("ttyS1", 0);
        m->DeviceNode("ttyS2"); // no sysfs entry at all
        // None of these three names is in the expected list, although each is a character node
        // just like ttyUSB7, which is listed.
        m->DeviceNode("tty0");
        m->DeviceNode("ttyAMA0");
        m->DeviceNode("ptmx");
        m->DeviceNode("ttyUSB7"); // a node whose device has gone: listed, nothing known
        m->BoardPort("ttyS4", 4, FakeMachine::Layout::SerialBase);
        m->BoardPort("ttyS5", 4, FakeMachine::Layout::SerialBase, "pnp0/00:04", "pnp", "serial");
        m->BoardPort("ttyS6", 0, FakeMachine::Layout::SerialBase);
        m->Fifo("ttyUSB3");
        m->PlainFile("ttyUSB4");
        m->DanglingLink("ttyACM5");
        // The by-id link leads to the FIFO, which is not listed, so the link adds nothing either.
        m->ById("usb-Pipe-if00", "ttyUSB3");
        return m;
    }();
    return *machine;
}

TEST(SerialDeviceList, ListsThePortsPresentInNameOrder) {
    const auto devices = ListSerialDevices(Workshop().Root());
    std::vector<std::string> paths;
    for (const auto& device : devices) {
        paths.push_back(device.path);
    }
    // ttyUSB2 comes before ttyUSB10, so numbers inside names are compared as numbers, not as text.
    EXPECT_EQ(paths, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS4",
                                               "/dev/ttyS5", "/dev/ttyUSB0", "/dev/ttyUSB2",
                                               "/dev/ttyUSB7", "/dev/ttyUSB10"}))
        << "no FIFO, plain file or dangling link, and no ttyS without a UART";
}

class SerialDeviceDetails : public ::testing::TestWithParam<Expected> {};

// Each case lists the whole shared workshop again and picks its device by /dev path.
TEST_P(SerialDeviceDetails, CarryWhatTheSystemKnows) {
    const Expected& expected = GetParam();
    const auto devices = ListSerialDevices(Workshop().Root());
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [&](const SerialDevice& d) { return d.path == expected.path; });
    ASSERT_NE(found, devices.end()) << expected.path;
    EXPECT_EQ(found->byIdPath, expected.byId);
    EXPECT_EQ(found->driver, expected.driver);
    EXPECT_EQ(found->Description(), expected.description);
    EXPECT_EQ(found->PreferredPath(), expected.byId.empty() ? expected.path : expected.byId);
}

// The descriptions follow one pattern: manufacturer and product, then ", serial" and the serial
// when there is one, then the USB ids in brackets; with no strings only "USB vid:pid" is left, an
// on-board port gives its driver, and a node with nothing known gives "serial port".
INSTANTIATE_TEST_SUITE_P(
    Workshop, SerialDeviceDetails,
    ::testing::Values(
        Expected{"FtdiAdapterWithById", "/dev/ttyUSB0",
                 "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0", "ftdi_sio",
                 "FTDI FT232R USB UART, serial A1B2C3 (USB 0403:6001)"},
        Expected{"AdapterWithoutSerialNumber", "/dev/ttyUSB10", "", "pl2303",
                 "Prolific Technology Inc. USB-Serial Controller (USB 067b:2303)"},
        Expected{"AdapterWithoutStrings", "/dev/ttyUSB2", "", "ch341", "USB 1a86:7523"},
        Expected{"AcmDevice", "/dev/ttyACM0", "/dev/serial/by-id/usb-Arduino_Uno_7543-if00",
                 "cdc_acm", "Arduino Uno, serial 7543 (USB 2341:0043)"},
        Expected{"BoardUart", "/dev/ttyS0", "", "serial8250", "serial8250"},
        Expected{"BoardUartOnSerialBaseBus", "/dev/ttyS4", "", "serial8250", "serial8250"},
        Expected{"PnpUartOnSerialBaseBus", "/dev/ttyS5", "", "serial", "serial"},
        Expected{"NodeWithoutDevice", "/dev/ttyUSB7", "", "", "serial port"}),
    [](const auto& info) { return info.param.name; });

// ttyMODEM has no sysfs entry, yet it is listed with the by-id link that names it; the link to the
// absent ttyUSB9 dangles and adds nothing, so two devices remain, in name order.
TEST(SerialDeviceList, AByIdLinkToAnotherDeviceIsListedWithItsTarget) {
    FakeMachine machine;
    machine.UsbAdapter("ttyUSB0", "usb1/1-2", "ftdi_sio", "0403", "6001", "FTDI", "FT232R", "X1");
    machine.DeviceNode("ttyMODEM");
    machine.ById("usb-Vendor_Modem-if02", "ttyMODEM");
    machine.ById("usb-Gone-if00", "ttyUSB9"); // the link outlived its device
    const auto devices = ListSerialDevices(machine.Root());
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].path, "/dev/ttyMODEM");
    EXPECT_EQ(devices[0].byIdPath, "/dev/serial/by-id/usb-Vendor_Modem-if02");
    EXPECT_EQ(devices[1].path, "/dev/ttyUSB0");
}

TEST(SerialDeviceList, AMachineWithoutSerialPortsListsNothing) {
    FakeMachine empty;
    empty.DeviceNode("tty0");
    EXPECT_TRUE(ListSerialDevices(empty.Root()).empty());
    // A root with no dev folder at all also gives an empty list, not a failure.
    EXPECT_TRUE(ListSerialDevices(empty.Root() + "/no-such-folder").empty());
}

} // namespace
