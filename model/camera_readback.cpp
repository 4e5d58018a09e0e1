/*
 * Chooses which parameter rows to verify after settings were written, and compares them with the
 * camera by reading each one back. Rows are picked by the table's flags and write command;
 * identity rows, from VendorName up to but not including Password, are always skipped.
 * CompareWithCamera reads through the camera unit and advances the notifier's progress once per
 * row.
 */
#include "camera_readback.h"

#include "camera_unit.h"
#include "user_notifier.h"

#include <algorithm>

namespace {

bool IsIdentity(int index) {
    return index >= Param::VendorName && index < Param::Password;
}

bool SameRegister(const ParamEntry& a, const ParamEntry& b) {
    return a.readCommand == b.readCommand && a.address == b.address;
}

} // namespace

std::vector<int> RowsToCompare(const CParamTable& table, const std::vector<int>& written) {
    std::vector<int> rows;
    for (auto row = written.begin(); row != written.end(); ++row) {
        const ParamEntry& entry = table.Entry(*row);
        if (!(entry.flags & kParamReadable) || IsIdentity(*row)) {
            continue;
        }
        // Only a later write to the same register counts. For example, if rows 5 and 9 share a
        // read command and address and are written in the order 5 then 9, row 5 is dropped and row
        // 9 is compared.
        const bool overwritten = std::any_of(row + 1, written.end(), [&](int later) {
            return SameRegister(entry, table.Entry(later));
        });
        if (!overwritten) {
            rows.push_back(*row);
        }
    }
    return rows;
}

std::vector<int> RowsNotReadBack(const CParamTable& table) {
    std::vector<int> rows;
    for (int index = 0; index < kParamCount; ++index) {
        const ParamEntry& entry = table.Entry(index);
        const bool fullWriteReadable =
            (entry.flags & kParamWriteAll) && (entry.flags & kParamReadable);
        // Collects rows that have a write command, are not identity rows, and are not both
        // full-write and readable.
        if (entry.writeCommand != 0 && !IsIdentity(index) && !fullWriteReadable) {
            rows.push_back(index);
        }
    }
    return rows;
}

std::vector<int> FullWriteRows(const CParamTable& table) {
    std::vector<int> rows;
    for (int index = 0; index < kParamCount; ++index) {
        if (table.Entry(index).flags & kParamWriteAll) {
            rows.push_back(index);
        }
    }
    return rows;
}

int CompareWithCamera(CCameraUnit& camera, const std::vector<int>& rows,
                      const std::function<std::int32_t(int)>& expected,
                      std::vector<ValueDifference>& differences) {
    const int total = static_cast<int>(rows.size());
    int done = 0;
    for (int index : rows) {
        // The expected value is taken before the read, which stores the camera's value in the
        // unit. An `expected` that looks at the unit therefore still sees the earlier value.
        const std::int32_t wanted = expected(index);
        const int result = camera.DoReadParameter(index);
        if (result < 0) {
            return result;
        }
        // Holds what DoReadParameter just stored, already converted by ToInternal.
        const std::int32_t held = camera.GetValue(index, false);
        if (held != wanted) {
            differences.push_back({index, wanted, held});
        }
        CurrentNotifier().SetProgress(++done, total);
    }
    return 0;
}
