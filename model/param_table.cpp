/*
 * Builds the parameter table for one model and answers lookups of limits, defaults, names and
 * conversions from its rows. BuildTable first lays down the shared register rows, then the
 * read-only identity rows and the password row, and finally patches the rows that differ for the
 * chosen model. The lookups only read m_rows, so they reflect the model passed to the last
 * BuildTable call.
 */
#include "param_table.h"

#include "camera_model.h"
#include "string_table.h"

namespace {

// Register rows are both readable and sent by a write of all parameters, while identity rows get
// only the readable flag.
constexpr std::uint8_t kRegister = kParamWriteAll | kParamReadable;

// Every register row shares the same read and write commands and differs only in address, default,
// limits and name. The conversion pointers are left at ParamEntry's defaults.
constexpr ParamEntry Row(int address, int defaultValue, int minimum, int maximum, int nameId) {
    ParamEntry row;
    row.flags = kRegister;
    row.readCommand = 0x81;
    row.writeCommand = 0x01;
    row.address = static_cast<std::uint8_t>(address);
    row.defaultValue = defaultValue;
    row.minimum = minimum;
    row.maximum = maximum;
    row.nameId = nameId;
    return row;
}

// Rows 0 to 26 of the base table; row 17 stays an empty slot.
constexpr ParamEntry kBaseRows[27] = {
    Row(0x06, 1, 0, 1, 62200),     Row(0x08, 0, 0, 255, 62201),  Row(0x04, 0, 0, 4, 62202),
    Row(0x0F, 0, 0, 1, 62204),     Row(0x10, 0, 0, 1, 62204),    Row(0x02, 1, 0, 1, 62203),
    Row(0x14, 1, 0, 1, 62238),     Row(0x06, 0, 0, 15, 62234),   Row(0x07, 0, 0, 15, 62232),
    Row(0x08, 0, 0, 15, 62233),    Row(0x0C, 0, 0, 462, 62207),  Row(0x1C, 0, 0, 1023, 62242),
    Row(0x17, 25, 0, 31, 62208),   Row(0x00, 0, 0, 7, 62209),    Row(0x05, 1, 0, 1, 62210),
    Row(0x11, 929, 0, 929, 62240), Row(0x19, 5, 0, 26, 62212),   ParamEntry{},
    Row(0x0A, 7, 0, 15, 62216),    Row(0x00, 0, 0, 15, 62236),   Row(0x00, 0, 0, 15, 62237),
    Row(0x15, 0, 0, 1, 62241),     Row(0x16, 0, 0, 1, 62247),    Row(0x00, 0, 0, 1, 62243),
    Row(0x1E, 0, 0, 1, 62246),     Row(0x1F, 1, 1, 1236, 62244), Row(0x20, 1236, 1, 1236, 62245),
};

// Holds one model's differences from the base rows. Model 0's entry is never applied, because
// BuildTable keeps the base rows for it.
struct ModelOverride {
    int gainMax;      // row 10
    int blackDefault; // row 12
    int blackMax;     // row 12
    int shutter;      // row 15: default and maximum
    bool accelerated; // row 17
    int partialMax;   // rows 25 and 26, also row 26's default
};

constexpr ModelOverride kOverrides[kModelCount] = {
    {462, 25, 31, 929, false, 1236}, {462, 25, 31, 818, false, 768}, {462, 25, 31, 787, false, 494},
    {462, 25, 31, 770, false, 494},  {336, 0, 32, 834, true, 1236},  {336, 0, 32, 720, true, 494},
    {336, 0, 32, 787, true, 494},
};

// The identity rows share four names by range: below 35, 35 to 42, 43 to 46, and 47 upward.
int NameIdOfIdentityRow(int index) {
    if (index < 35)
        return 62251; // "Vendor Name"
    if (index < 43)
        return 62248; // "Model Name"
    if (index < 47)
        return 62249; // "Serial Number"
    return 62252;     // "Version"
}

} // namespace

void CParamTable::BuildTable(int model) {
    // Clearing the table first leaves each row not set below as an empty slot, so a rebuild for
    // another model drops the previous model's extra rows.
    m_rows.fill(ParamEntry{});
    for (int i = 0; i < 27; ++i) {
        m_rows[static_cast<std::size_t>(i)] = kBaseRows[i];
    }
    for (int i = Param::VendorName; i <= 48; ++i) {
        ParamEntry& row = m_rows[static_cast<std::size_t>(i)];
        row.flags = kParamReadable;
        row.readCommand = 0x90;
        row.writeCommand = 0x10;
        row.address = static_cast<std::uint8_t>(i - Param::VendorName);
        row.maximum = 65535;
        row.nameId = NameIdOfIdentityRow(i);
    }
    ParamEntry& password = m_rows[Param::Password];
    password = Row(0x60, 0, 0, 65535, 62250);
    // The password row keeps the register commands but loses kParamWriteAll, so a write of all
    // parameters skips it.
    password.flags = kParamReadable;
    m_rows[Param::Reserved].nameId = 62231;

    // Model 0 and any out-of-range model number keep the base rows.
    if (model < 1 || model >= kModelCount) {
        return;
    }
    const ModelOverride& o = kOverrides[model];
    m_rows[Param::ProgrammableShutter] = Row(0x11, o.shutter, 0, o.shutter, 62240);
    m_rows[Param::PartialStart] = Row(0x1F, 1, 1, o.partialMax, 62244);
    m_rows[Param::PartialWidth] = Row(0x20, o.partialMax, 1, o.partialMax, 62245);
    // Only accelerated models change gain and black level and fill row 17. For example, model 4
    // gets a gain of 0 to 336 and a black level of 0 to 32 with default 0.
    if (o.accelerated) {
        m_rows[Param::Gain] = Row(0x0C, 0, 0, o.gainMax, 62207);
        m_rows[Param::Accelerated] = Row(0x13, 0, 0, 1, 62286);
        m_rows[Param::BlackLevel] = Row(0x17, o.blackDefault, 0, o.blackMax, 62208);
    }
}

std::int32_t CParamTable::GetDefault(int index, bool converted) const {
    const std::int32_t value = Entry(index).defaultValue;
    return converted ? ToInternal(index, value) : value;
}

std::int32_t CParamTable::GetMinimum(int index, bool converted) const {
    const std::int32_t value = Entry(index).minimum;
    return converted ? ToInternal(index, value) : value;
}

std::int32_t CParamTable::GetMaximum(int index, bool converted) const {
    const std::int32_t value = Entry(index).maximum;
    return converted ? ToInternal(index, value) : value;
}

void CParamTable::GetName(int index, std::string& text) const {
    // An unknown name id leaves `text` unchanged, which is why DescribeOutOfRange starts with an
    // empty name and tests it afterwards.
    if (const char* name = FindString(Entry(index).nameId)) {
        text = name;
    }
}

std::int32_t CParamTable::ToInternal(int index, std::int32_t value) const {
    const ParamConversion convert = Entry(index).toInternal;
    return convert ? convert(value) : value;
}

std::int32_t CParamTable::ToCamera(int index, std::int32_t value) const {
    const ParamConversion convert = Entry(index).toCamera;
    return convert ? convert(value) : value;
}
