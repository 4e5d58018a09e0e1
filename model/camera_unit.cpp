#include "camera_unit.h"

#include "error_codes.h"
#include "string_ids.h"
#include "string_table.h"
#include "user_notifier.h"

CCameraUnit theCamera;

namespace {
constexpr int kMemoryEeprom = 0x01;
constexpr int kFixedByte = 0xFF;
} // namespace

int CCameraUnit::ShownOnFailure(int result) const {
    if (result < 0) {
        ShowLastError();
    }
    return result;
}

void CCameraUnit::ShowProgress(int index, int textId) const {
    UserNotifier& notifier = CurrentNotifier();
    if (!notifier.HasMainWindow()) {
        return;
    }
    std::string name;
    GetName(index, name);
    notifier.SetStatusText(FormatString(textId, name));
}

int CCameraUnit::OpenComLink(int port, int baud) {
    return ShownOnFailure(OpenComPort(port, baud));
}

int CCameraUnit::OpenLibraryLink(const std::string& path) {
    return ShownOnFailure(OpenLibrary(path));
}

int CCameraUnit::WriteParameter(int index, int value) {
    ShowProgress(index, StringId::kSending);
    return ShownOnFailure(DoWriteParameter(index, value));
}

int CCameraUnit::ReadParameter(int index) {
    ShowProgress(index, StringId::kUploading);
    return ShownOnFailure(DoReadParameter(index));
}

int CCameraUnit::WriteAllParameters() {
    return ShownOnFailure(DoWriteAll());
}

int CCameraUnit::ReadAllParameters() {
    return ShownOnFailure(DoReadAll());
}

int CCameraUnit::DoWriteParameter(int index, int value) {
    const ParamEntry& row = Entry(index);
    if (WriteRegister(kMemoryEeprom, kFixedByte, row.writeCommand, row.address, row.minimum,
                      row.maximum, ToCamera(index, value)) < 0) {
        return SetError(ErrSoftware);
    }
    return SetValue(index, value, false);
}

int CCameraUnit::DoReadParameter(int index) {
    const ParamEntry& row = Entry(index);
    if (!(row.flags & kParamReadable)) {
        return 0;
    }
    int value = 0;
    if (ReadRegister(kMemoryEeprom, kFixedByte, row.readCommand, row.address, row.minimum,
                     row.maximum, value) < 0) {
        return SetError(ErrSoftware);
    }
    return SetValue(index, ToInternal(index, value), false);
}

int CCameraUnit::DoWriteAll() {
    for (int index = 0; index < kParamCount; ++index) {
        if ((Entry(index).flags & kParamWriteAll) &&
            DoWriteParameter(index, GetValue(index, false)) < 0) {
            return SetError(ErrSoftware);
        }
    }
    return 0;
}

int CCameraUnit::DoReadAll() {
    for (int index = 0; index < kParamCount; ++index) {
        if (DoReadParameter(index) < 0) {
            return SetError(ErrSoftware);
        }
    }
    return 1;
}
