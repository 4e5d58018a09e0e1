#pragma once

#include "error_state.h"

#include <array>
#include <cstdint>
#include <string>

using ParamConversion = std::int32_t (*)(std::int32_t);

struct ParamEntry {
    std::uint8_t flags = 0; // bit 0: written by write-all; bit 1: readable
    std::uint8_t readCommand = 0;
    std::uint8_t writeCommand = 0;
    std::uint8_t address = 0;
    std::int32_t defaultValue = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    ParamConversion toInternal = nullptr;
    ParamConversion toCamera = nullptr;
    std::int32_t nameId = 0;
};

inline constexpr int kParamCount = 129;
inline constexpr std::uint8_t kParamWriteAll = 0x01;
inline constexpr std::uint8_t kParamReadable = 0x02;

// Parameter indexes that other parts of the system name.
namespace Param {
inline constexpr int AgcMode = 0;
inline constexpr int ShutterSpeed = 1;
inline constexpr int TriggerMode = 2;
inline constexpr int TriggerPolarityA = 3;
inline constexpr int TriggerPolarityB = 4;
inline constexpr int HdReset = 5;
inline constexpr int DataBit = 6;
inline constexpr int Gain = 10;
inline constexpr int AdjustGain = 11;
inline constexpr int BlackLevel = 12;
inline constexpr int ProgrammableShutter = 15;
inline constexpr int Accelerated = 17;
inline constexpr int VdFval = 21;
inline constexpr int HdLval = 22;
inline constexpr int BackUp = 23;
inline constexpr int PartialScan = 24;
inline constexpr int PartialStart = 25;
inline constexpr int PartialWidth = 26;
inline constexpr int VendorName = 27;
inline constexpr int ModelName = 35;
inline constexpr int SerialNumber = 43;
inline constexpr int Version = 47;
inline constexpr int Password = 49;
inline constexpr int Reserved = 128;
} // namespace Param

// The 129 parameter descriptors, filled for one camera model.
class CParamTable : public virtual CErrorState {
public:
    // Fills all rows for `model` (0 to 6); any other index gives the base
    // table. The table depends on nothing else, so tables of different models
    // can be built side by side.
    void BuildTable(int model);

    const ParamEntry& Entry(int index) const { return m_rows[static_cast<std::size_t>(index)]; }

    std::int32_t GetDefault(int index, bool converted) const;
    std::int32_t GetMinimum(int index, bool converted) const;
    std::int32_t GetMaximum(int index, bool converted) const;

    // Loads the row's name into `text`; leaves it as given when the name id
    // has no string resource.
    void GetName(int index, std::string& text) const;

    std::int32_t ToInternal(int index, std::int32_t value) const;
    std::int32_t ToCamera(int index, std::int32_t value) const;

private:
    std::array<ParamEntry, kParamCount> m_rows{};
};
