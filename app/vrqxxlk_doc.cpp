#include "vrqxxlk_doc.h"

#include "camera_comparison.h"
#include "camera_model.h"
#include "camera_unit.h"
#include "compare_dlg.h"
#include "document_manager.h"
#include "file_value_ranges.h"
#include "manual_command_dlg.h"
#include "menu_128.h"
#include "panel_texts.h"
#include "prompts.h"
#include "serial_port_dlg.h"
#include "sha256.h"
#include "settings_file.h"
#include "shell_strings.h"
#include "string_ids.h"
#include "string_table.h"
#include "template_language.h"
#include "value_text.h"

#include <filesystem>

namespace {

constexpr const char* kPasswordFailedCaption = "VR-QXXSLK";

void ShowWrongType(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    AppMessageBox(FormatString(StringId::kFileTypeMismatch, name, LoadString(StringId::kAppTitle)));
}

// Refused as a damaged file is, with every value that is out of its range.
void ShowOutOfRange(const std::vector<OutOfRangeValue>& problems) {
    MessageBoxRequest request;
    request.text = LoadString(ShellStringId::kUnexpectedFormat);
    request.detail = "The file holds values outside their ranges; nothing was loaded or sent.";
    for (const OutOfRangeValue& problem : problems) {
        request.detail += "\n" + DescribeOutOfRange(theCamera, problem);
    }
    CurrentPrompts().ShowMessage(request);
}

// As the panel shows it: its text where it has one (with the unit), else the count.
std::string ValueText(int index, std::int32_t value) {
    return ParameterValueText(theCamera, CameraModel, index, value)
        .value_or(std::to_string(value));
}

std::string NameOf(int index) {
    std::string name;
    theCamera.GetName(index, name);
    return name;
}

void ShowComparisonBox(const std::string& text) {
    MessageBoxRequest request;
    request.text = text;
    request.icon = MessageIcon::Information;
    CurrentPrompts().ShowMessage(request);
}

} // namespace

CVRQXXLKDoc::CVRQXXLKDoc() = default;

// The command menu dialog belongs to the main window and normally goes with
// it; one still alive here is not left behind.
CVRQXXLKDoc::~CVRQXXLKDoc() {
    delete m_pCommandMenu.data();
}

std::vector<std::uint8_t> CVRQXXLKDoc::Store() {
    std::vector<std::int32_t> values;
    values.reserve(kParamCount);
    for (int index = 0; index < kParamCount; ++index) {
        values.push_back(theCamera.GetValue(index, true));
    }
    return SettingsFile::Encode(values);
}

// The whole file is read and checked before a value is stored: a file of the
// wrong type, one cut short and one with a value that no control can set
// change nothing and send nothing, and the document stays what it was.
LoadResult CVRQXXLKDoc::Load(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    const auto values = SettingsFile::Decode(bytes.data(), bytes.size());
    if (!values && values.error().wrongType) {
        ShowWrongType(path);
        return LoadResult::Refused;
    }
    if (!values) {
        return LoadResult::UnexpectedFormat;
    }
    if (const auto problems = FindOutOfRangeValues(theCamera, *values); !problems.empty()) {
        ShowOutOfRange(problems);
        return LoadResult::Refused;
    }
    for (std::size_t index = 0; index < values->size(); ++index) {
        theCamera.SetValue(static_cast<int>(index), (*values)[index], true);
    }
    theCamera.NoteLoadedFile(
        path, Sha256Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    WriteAllParams();
    return LoadResult::Loaded;
}

std::size_t CVRQXXLKDoc::MaxLoadSize() const {
    return SettingsFile::kMaxFileSize;
}

int CVRQXXLKDoc::Noted(int result) {
    if (result > 0) {
        SetModifiedFlag(true);
    }
    return result;
}

int CVRQXXLKDoc::WriteParam(int index, int value) {
    return Noted(theCamera.WriteParameter(index, value));
}

int CVRQXXLKDoc::ReadParam(int index) {
    return Noted(theCamera.ReadParameter(index));
}

int CVRQXXLKDoc::ReadAllParams() {
    return Noted(theCamera.ReadAllParameters());
}

int CVRQXXLKDoc::WriteAllParams() {
    return theCamera.WriteAllParameters();
}

int CVRQXXLKDoc::GetParam(int index) const {
    return theCamera.GetValue(index, false);
}

void CVRQXXLKDoc::RefreshAllViews() {
    UpdateAllViews(nullptr, 0);
}

bool CVRQXXLKDoc::OnCommand(CommandMessage& message) {
    switch (message.id) {
    case CommandId::kReadFromCamera:
    case CommandId::kReadFromCameraKey:
        OnReadFromCamera();
        return true;
    case CommandId::kWriteToCamera:
    case CommandId::kWriteToCameraKey:
        OnWriteToCamera();
        return true;
    case CommandId::kSerialPort:
    case CommandId::kSerialPortKey:
        OnSerialPort();
        return true;
    case CommandId::kManualCommand:
        OnManualCommand();
        return true;
    case CommandId::kCommandMenu:
    case CommandId::kCommandMenuKey:
        OnCommandMenu();
        return true;
    case CommandId::kCompareWithCamera:
        OnCompareWithCamera();
        return true;
    default:
        return false;
    }
}

void CVRQXXLKDoc::OnReadFromCamera() {
    if (ReadAllParams() > 0) {
        UpdateAllViews(nullptr, 0);
    }
}

// The camera is written whatever comes of the save: the prompt only keeps a
// copy of what was sent.
void CVRQXXLKDoc::OnWriteToCamera() {
    WriteAllParams();
    if (m_manager) {
        m_manager->SaveCopy(PathName());
    }
}

void CVRQXXLKDoc::OnSerialPort() {
    CSerialPortDlg dialog(m_owner);
    dialog.m_nPort = theCamera.PortNumber();
    dialog.m_nBaudRate = theCamera.BaudRate();
    if (dialog.DoModal() != CommandId::kOk) {
        return;
    }
    if (theCamera.OpenComLink(dialog.m_nPort, dialog.m_nBaudRate) >= 0) {
        OnReadFromCamera();
    }
}

// Raw messages may have changed anything on the camera.
void CVRQXXLKDoc::OnManualCommand() {
    CManualCommandDlg dialog(m_owner);
    dialog.DoModal();
    OnReadFromCamera();
}

void CVRQXXLKDoc::OnCommandMenu() {
    if (m_pCommandMenu) {
        if (m_pCommandMenu->isVisible()) {
            m_pCommandMenu->activateWindow();
            m_pCommandMenu->setFocus();
        } else {
            delete m_pCommandMenu.data();
        }
    }
    if (!m_pCommandMenu) {
        m_pCommandMenu = new CCommandMenuDlg(m_owner);
        m_pCommandMenu->Create();
        m_pCommandMenu->show();
    }
    if (WriteParam(Param::Password, kPassword) < 0) {
        MessageBoxRequest request;
        request.text = PanelText::kPasswordFailed;
        request.caption = kPasswordFailedCaption;
        request.icon = MessageIcon::None;
        request.ownerless = true;
        CurrentPrompts().ShowMessage(request);
    }
}

// A stopped compare shows nothing but the status bar's "Stopped.", and a
// failed one its error; neither changes the document.
void CVRQXXLKDoc::OnCompareWithCamera() {
    std::vector<ValueDifference> differences;
    if (CompareDocumentWithCamera(theCamera, differences) < 0) {
        theCamera.ShowLastError();
        return;
    }
    if (differences.empty()) {
        ShowComparisonBox(CompareTextsIn(SystemTemplateLanguage()).sameSettings);
        return;
    }
    OfferCompareChoices(differences);
}

void CVRQXXLKDoc::OfferCompareChoices(const std::vector<ValueDifference>& differences) {
    std::vector<CCompareDlg::Row> rows;
    for (const ValueDifference& difference : differences) {
        rows.push_back({NameOf(difference.index), ValueText(difference.index, difference.expected),
                        ValueText(difference.index, difference.held)});
    }
    CCompareDlg dialog(rows, SystemTemplateLanguage(), m_owner);
    switch (dialog.Ask()) {
    case CCompareDlg::kWriteDifferences:
        WriteDifferencesToCamera(differences);
        break;
    case CCompareDlg::kTakeCameraValues:
        TakeCameraValues(differences);
        break;
    default:
        break;
    }
}

void CVRQXXLKDoc::WriteDifferencesToCamera(const std::vector<ValueDifference>& differences) {
    std::vector<ValueDifference> left;
    if (WriteDifferences(theCamera, differences, left) < 0 || left.empty()) {
        return;
    }
    std::string text = CompareTextsIn(SystemTemplateLanguage()).notTaken;
    for (const ValueDifference& difference : left) {
        text += "\n" + NameOf(difference.index) + ": " +
                ValueText(difference.index, difference.expected) + " -> " +
                ValueText(difference.index, difference.held);
    }
    AppMessageBox(text);
}

// As after Read From Camera: the document holds what the camera holds.
void CVRQXXLKDoc::TakeCameraValues(const std::vector<ValueDifference>& differences) {
    for (const ValueDifference& difference : differences) {
        theCamera.SetValue(difference.index, difference.held, false);
    }
    SetModifiedFlag(true);
    UpdateAllViews(nullptr, 0);
}
