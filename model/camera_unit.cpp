#include "camera_unit.h"

#include "error_codes.h"
#include "error_text.h"
#include "string_ids.h"
#include "string_table.h"
#include "user_notifier.h"

CCameraUnit theCamera;

namespace {
constexpr int kMemoryEeprom = 0x01;
constexpr int kFixedByte = 0xFF;
} // namespace

std::string CCameraUnit::ErrorMessage() const {
    return ::ErrorMessage(LastError());
}

void CCameraUnit::ShowLastError() const {
    ::ShowLastError(*this);
}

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
    const int opened = OpenLibrary(path);
    ShowBoardStatus(LibraryInitStatus());
    return ShownOnFailure(opened);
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
    return ShownOnFailure(WriteAllRows(CurrentNotifier().ShowsRowProgress()));
}

int CCameraUnit::ReadAllParameters() {
    return ShownOnFailure(ReadAllRows(CurrentNotifier().ShowsRowProgress()));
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
    return WriteAllRows(false);
}

int CCameraUnit::DoReadAll() {
    return ReadAllRows(false);
}

// The long operations report how far they are; where the notifier asks for
// it, each row's transfer puts its progress text into the status bar as a
// single one does.
int CCameraUnit::WriteAllRows(bool showTexts) {
    const int total = CountRows(kParamWriteAll);
    int done = 0;
    for (int index = 0; index < kParamCount; ++index) {
        if (!(Entry(index).flags & kParamWriteAll)) {
            continue;
        }
        if (showTexts) {
            ShowProgress(index, StringId::kSending);
        }
        if (DoWriteParameter(index, GetValue(index, false)) < 0) {
            return SetError(ErrSoftware);
        }
        CurrentNotifier().SetProgress(++done, total);
    }
    return 0;
}

int CCameraUnit::ReadAllRows(bool showTexts) {
    const int total = CountRows(kParamReadable);
    int done = 0;
    for (int index = 0; index < kParamCount; ++index) {
        if (showTexts && (Entry(index).flags & kParamReadable)) {
            ShowProgress(index, StringId::kUploading);
        }
        if (DoReadParameter(index) < 0) {
            return SetError(ErrSoftware);
        }
        if (Entry(index).flags & kParamReadable) {
            CurrentNotifier().SetProgress(++done, total);
        }
    }
    return 1;
}

int CCameraUnit::CountRows(unsigned flag) const {
    int count = 0;
    for (int index = 0; index < kParamCount; ++index) {
        if (Entry(index).flags & flag) {
            ++count;
        }
    }
    return count;
}
