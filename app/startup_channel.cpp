/*
 * Turns the communication dialog's choice into an open channel on a camera unit: a COM port at the
 * baud rate of the button index, or a Camera Link serial library chosen by maker index or typed
 * path.
 */
#include "startup_channel.h"

#include "camera_unit.h"

namespace {

constexpr int kEuresys = 10;
constexpr int kMatrox = 11;
constexpr int kMatrixVision = 12;

} // namespace

int BaudRateOfIndex(int baudIndex) {
    switch (baudIndex) {
    case 0:
        return 9600;
    case 1:
        return 19200;
    default:
        return 38400;
    }
}

std::string LibraryFileOf(int portOrBoard, const std::string& dllPath) {
    switch (portOrBoard) {
    case kEuresys:
        return "clseremc.dll";
    case kMatrox:
        return "clsermtx.dll";
    case kMatrixVision:
        return "clsermvg.dll";
    default:
        return dllPath;
    }
}

int OpenChosenChannel(const ChannelChoice& choice) {
    return OpenChosenChannel(choice, theCamera);
}

int OpenChosenChannel(const ChannelChoice& choice, CCameraUnit& unit) {
    if (choice.connection == kConnectionComPort) {
        // Index 0 is COM1, so the port number is one more than the index: portOrBoard 2 opens
        // COM3.
        return unit.OpenComLink(choice.portOrBoard + 1, BaudRateOfIndex(choice.baudIndex));
    }
    // A COM port's device is the link's own; a library names itself.
    const std::string library = LibraryFileOf(choice.portOrBoard, choice.dllPath);
    unit.SetDeviceName(library);
    return unit.OpenLibraryLink(library);
}
