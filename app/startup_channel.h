#pragma once

#include <string>

class CCameraUnit;

// The channel to the camera as the communication selection dialog chose it,
// and how start-up opens it.
struct ChannelChoice {
    int connection = 0;  // 0 RS-232C COM port, 1 Camera Link serial library
    int portOrBoard = 0; // 0-9 COM 1 to COM10, 10-12 a known grabber maker, else the typed path
    int baudIndex = 0;   // 0 9600, 1 19200, anything else 38400
    std::string dllPath; // the library typed or browsed
};

// The values of the dialog's connection choice.
inline constexpr int kConnectionComPort = 0;
inline constexpr int kConnectionLibrary = 1;

// The baud rate of a baud-rate button index.
int BaudRateOfIndex(int baudIndex);

// The library file for the port-and-board index: the three known makers'
// files, else `dllPath` as it is (also when empty).
std::string LibraryFileOf(int portOrBoard, const std::string& dllPath);

// Opens theCamera's channel as chosen; a failure has been shown by the camera
// unit. Returns the camera unit's result.
int OpenChosenChannel(const ChannelChoice& choice);
// The same on another camera unit.
int OpenChosenChannel(const ChannelChoice& choice, CCameraUnit& unit);
