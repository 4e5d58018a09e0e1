/*
 * Drives one camera unit for the Python module and turns each outcome into either a value or a
 * Failure with a kind, a code and a message. Each camera operation runs inside an Operation. It
 * holds m_busy, clears the cancel signal and installs itself as the thread's notifier, so whatever
 * the unit shows is caught in m_shownError and m_shownDetail instead of being drawn. On failure,
 * CameraFailure combines the unit's last code with that caught text. Settings files are read,
 * hashed and range-checked before any Operation begins, so a bad file sends nothing to the camera.
 */
#include "camera_session.h"

#include "camera_readback.h"
#include "com_port_profile.h"
#include "error_codes.h"
#include "file_io.h"
#include "file_value_ranges.h"
#include "model_detection.h"
#include "profile_store.h"
#include "settings_file.h"
#include "sha256.h"
#include "user_notifier.h"
#include "user_profile_path.h"

#include <cctype>
#include <charconv>
#include <filesystem>

namespace {

// The module's own codes, beside the system's 0 to 27.
constexpr int kCodeNoSuchParameter = 101;
constexpr int kCodeOutOfRange = 102;
constexpr int kCodeFile = 103;
constexpr int kCodeNotOpen = 104;
constexpr int kCodeUnknownModel = 105;

// COM numbers resolve through the user's profile, as they do for vrqctl and
// the desktop application; read once, on the first COM number opened.
void InstallProfileOnce() {
    // The ProfileStore is a function-local static, so the pointer handed to InstallComPortProfile
    // stays valid for the rest of the program.
    static std::once_flag once;
    std::call_once(once, [] {
        static ProfileStore profile(UserProfilePath());
        InstallComPortProfile(&profile);
    });
}

// Lower-cases and turns '_' into a blank. "Black_Level" and "black level" both fold to "black
// level", and parameter names are folded the same way before they are compared.
std::string Folded(const std::string& text) {
    std::string folded;
    for (char c : text) {
        folded.push_back(c == '_' ? ' '
                                  : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return folded;
}

// Any code not listed here, including the module's own codes, counts as a camera failure.
CameraSession::Failure::Kind KindOf(int code) {
    using Kind = CameraSession::Failure::Kind;
    switch (code) {
    case ErrTimeout:
        return Kind::Timeout;
    case ErrPortNumber:
    case ErrPortNotOpen:
    case ErrPortOpen:
        return Kind::Open;
    case ErrByteCount:
    case ErrUnexpectedChar:
    case ErrReplySize:
    case ErrNoStx:
    case ErrNoEtx:
    case ErrBadChar:
    case ErrChecksum:
    case ErrMessageSize:
    case ErrReplyTooLong:
        return Kind::Protocol;
    default:
        return Kind::Camera;
    }
}

} // namespace

// What the camera unit shows during an operation is kept for the failure it
// may end with, never drawn.
class CameraSession::Operation final : public UserNotifier {
public:
    // m_lock is declared before m_previous, so the session is locked before the notifier is
    // swapped or any state is reset. Resetting the unit's error to ErrNone makes the code
    // CameraFailure reads belong to this operation.
    explicit Operation(CameraSession& session)
        : m_session(session), m_lock(session.m_busy), m_previous(InstallThreadNotifier(this)) {
        std::lock_guard guard(session.m_cancelGuard);
        session.m_cancel.Clear();
        session.m_running = true;
        session.m_shownError.clear();
        session.m_shownDetail.clear();
        session.m_unit.SetError(ErrNone);
    }
    // The destructor body runs before m_lock is destroyed, so m_running is already false when
    // m_busy is released.
    ~Operation() override {
        InstallThreadNotifier(m_previous);
        std::lock_guard guard(m_session.m_cancelGuard);
        m_session.m_running = false;
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    void ShowError(const std::string& text, const std::string& detail) override {
        m_session.m_shownError = text;
        m_session.m_shownDetail = detail;
    }
    // With a caption, the text becomes "caption: text"; without one, it is the text alone.
    void ShowBoardMessage(const std::string& text, const std::string& caption) override {
        m_session.m_shownError = caption.empty() ? text : caption + ": " + text;
    }
    void SetStatusText(const std::string&) override {}
    bool HasMainWindow() const override { return false; }

private:
    CameraSession& m_session;
    std::unique_lock<std::mutex> m_lock;
    UserNotifier* m_previous;
};

// Wires the unit to m_cancel once, and builds the table for model 0 so that names and ranges exist
// before any Open.
CameraSession::CameraSession() {
    m_unit.SetCancelSignal(&m_cancel);
    UseModel(0);
}

CameraSession::~CameraSession() {
    Close();
}

void CameraSession::UseModel(int model) {
    m_unit.BuildTable(model);
    m_unit.ResetAllValues();
    m_model = model;
}

// The cancelled case comes first and keeps the unit's code, which Transfer sets to the time-out
// code, but always uses the message "cancelled". If nothing has been shown yet, ShowLastError is
// asked to report; through the Operation on this thread, that fills m_shownError.
CameraSession::Failure CameraSession::CameraFailure() const {
    Failure failure;
    if (m_cancel.Raised()) {
        failure.kind = Failure::Kind::Cancelled;
        failure.code = m_unit.LastError();
        failure.message = "cancelled";
        return failure;
    }
    failure.code = m_unit.LastError();
    failure.kind = KindOf(failure.code);
    if (m_shownError.empty()) {
        m_unit.ShowLastError();
    }
    failure.message = m_shownError;
    if (!m_shownDetail.empty()) {
        failure.message += " (" + m_shownDetail + ")";
    }
    return failure;
}

CameraSession::Failure CameraSession::NotOpen() const {
    return {Failure::Kind::Open, kCodeNotOpen, "the camera is not open"};
}

// Close runs before the Operation because both lock m_busy, which is not recursive. For the same
// reason, the failure path below calls m_unit.Close directly.
CameraSession::Result<CameraSession::Done> CameraSession::Open(const Target& target) {
    Close();
    Operation operation(*this);
    if (auto opened = OpenLine(target); std::holds_alternative<Failure>(opened)) {
        Failure failure = std::get<Failure>(opened);
        // Any open failure except a cancel is reported as an Open failure, even a time-out during
        // a network connect.
        if (failure.kind != Failure::Kind::Cancelled) {
            failure.kind = Failure::Kind::Open;
        }
        m_unit.Close();
        return failure;
    }
    // Set before model detection, so a failed detection returns its failure with the line still
    // open.
    m_open = true;
    if (target.model) {
        UseModel(*target.model);
        return Done{};
    }
    if (auto detected = DetectModel(); std::holds_alternative<Failure>(detected)) {
        return detected;
    }
    return Done{};
}

// A library takes precedence over a COM number, and a nonzero COM number over the device. m_device
// is set before each attempt, so Device names the target even after a failure.
CameraSession::Result<CameraSession::Done> CameraSession::OpenLine(const Target& target) {
    if (!target.library.empty()) {
        m_device = target.library;
        if (target.libraryIndex != 0) {
            return Failure{Failure::Kind::Open, ErrPortOpen,
                           "only serial index 0 of a Camera Link library can be opened"};
        }
        if (m_unit.OpenLibraryLink(target.library) < 0) {
            return CameraFailure();
        }
        return Done{};
    }
    if (target.com != 0) {
        InstallProfileOnce();
        m_device = "COM" + std::to_string(target.com);
        if (m_unit.OpenComLink(target.com, target.baud) < 0) {
            return CameraFailure();
        }
        return Done{};
    }
    m_device = target.device;
    if (m_unit.OpenDevice(target.device, target.baud) < 0) {
        return CameraFailure();
    }
    return Done{};
}

// A negative MatchModelName result means the name matches no known model; that name is quoted in
// the failure.
CameraSession::Result<CameraSession::Done> CameraSession::DetectModel() {
    std::string name;
    if (ReadModelName(m_unit, name) < 0) {
        return CameraFailure();
    }
    const int model = MatchModelName(name);
    if (model < 0) {
        return Failure{Failure::Kind::Camera, kCodeUnknownModel,
                       "the camera reports the model name '" + name +
                           "', which is no model known here; give model=N"};
    }
    UseModel(model);
    return Done{};
}

// Waits for any operation under way, because it takes m_busy; it must not be called inside an
// Operation on the same thread.
void CameraSession::Close() {
    std::lock_guard lock(m_busy);
    m_unit.Close();
    m_open = false;
}

// A Cancel while nothing runs is dropped, and the next Operation clears the signal in any case.
void CameraSession::Cancel() {
    std::lock_guard guard(m_cancelGuard);
    if (m_running) {
        m_cancel.Raise();
    }
}

std::string CameraSession::Name(int index) const {
    std::string name;
    m_unit.GetName(index, name);
    return name;
}

// Text that parses entirely as an integer is an index: "10" gives 10, and "-1" gives a range
// failure. "10a" or empty text falls through to the name search. No name matches empty text,
// because empty names are skipped.
CameraSession::Result<int> CameraSession::FindParameter(const std::string& text) const {
    int index = -1;
    const char* end = text.data() + text.size();
    if (auto [at, error] = std::from_chars(text.data(), end, index);
        error == std::errc{} && at == end && !text.empty()) {
        if (index < 0 || index >= kParamCount) {
            return Failure{Failure::Kind::Parameter, kCodeNoSuchParameter,
                           "there is no parameter " + text + "; the indices run from 0 to " +
                               std::to_string(kParamCount - 1)};
        }
        return index;
    }
    const std::string wanted = Folded(text);
    std::vector<int> matches;
    for (int candidate = 0; candidate < kParamCount; ++candidate) {
        const std::string name = Name(candidate);
        if (!name.empty() && Folded(name) == wanted) {
            matches.push_back(candidate);
        }
    }
    // Two names that fold to the same text are refused rather than guessed between.
    if (matches.size() == 1) {
        return matches.front();
    }
    return Failure{Failure::Kind::Parameter, kCodeNoSuchParameter,
                   matches.empty() ? "no parameter is named '" + text + "'"
                                   : "'" + text + "' names several parameters; give an index"};
}

CameraSession::Result<std::int32_t> CameraSession::Get(int index) {
    if (!m_open) {
        return NotOpen();
    }
    // Checked before the Operation, so an unreadable parameter causes no line traffic.
    if (!(m_unit.Entry(index).flags & kParamReadable)) {
        return Failure{Failure::Kind::Parameter, kCodeNoSuchParameter,
                       Name(index) + " cannot be read from the camera"};
    }
    Operation operation(*this);
    if (m_unit.ReadParameter(index) < 0) {
        return CameraFailure();
    }
    return m_unit.GetValue(index, false);
}

CameraSession::Result<CameraSession::Done> CameraSession::Set(int index, std::int32_t value) {
    if (!m_open) {
        return NotOpen();
    }
    // A parameter with writeCommand 0 has no command to send.
    if (m_unit.Entry(index).writeCommand == 0) {
        return Failure{Failure::Kind::Parameter, kCodeNoSuchParameter,
                       Name(index) + " cannot be written to the camera"};
    }
    // A value outside the range would be cut to the register's bytes on the
    // wire and reach the camera as some other value: nothing is sent.
    const std::int32_t minimum = m_unit.GetMinimum(index, true);
    const std::int32_t maximum = m_unit.GetMaximum(index, true);
    if (value < minimum || value > maximum) {
        return Failure{Failure::Kind::Range, kCodeOutOfRange,
                       Name(index) + " takes " + std::to_string(minimum) + " to " +
                           std::to_string(maximum) + ", not " + std::to_string(value)};
    }
    Operation operation(*this);
    if (m_unit.WriteParameter(index, value) < 0) {
        return CameraFailure();
    }
    return Done{};
}

CameraSession::Result<std::vector<std::pair<std::string, std::int32_t>>> CameraSession::ReadAll() {
    if (!m_open) {
        return NotOpen();
    }
    Operation operation(*this);
    if (m_unit.ReadAllParameters() < 0) {
        return CameraFailure();
    }
    std::vector<std::pair<std::string, std::int32_t>> values;
    // Only readable entries are listed, in index order.
    for (int index = 0; index < kParamCount; ++index) {
        if (m_unit.Entry(index).flags & kParamReadable) {
            values.emplace_back(Name(index), m_unit.GetValue(index, false));
        }
    }
    return values;
}

CameraSession::Result<CameraSession::Done> CameraSession::WriteAll() {
    if (!m_open) {
        return NotOpen();
    }
    Operation operation(*this);
    if (m_unit.WriteAllParameters() < 0) {
        return CameraFailure();
    }
    return Done{};
}

CameraSession::Result<std::vector<std::int32_t>>
CameraSession::ReadSettingsFile(const std::string& path, std::string& sha256) const {
    const auto bytes = FileIo::ReadFile(path, SettingsFile::kMaxFileSize);
    if (!bytes) {
        return Failure{Failure::Kind::File, kCodeFile, bytes.error()};
    }
    auto values = SettingsFile::Decode(bytes->data(), bytes->size());
    if (!values) {
        return Failure{Failure::Kind::File, kCodeFile, path + ": " + values.error().problem};
    }
    sha256 =
        Sha256Hex(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    return std::move(*values);
}

CameraSession::Result<CameraSession::Done> CameraSession::Load(const std::string& path) {
    if (!m_open) {
        return NotOpen();
    }
    std::string sha256;
    auto read = ReadSettingsFile(path, sha256);
    if (auto* failure = std::get_if<Failure>(&read)) {
        // Both file and range failures end with "Nothing was written.", because no Operation has
        // started and nothing has been sent.
        failure->message += " Nothing was written.";
        return *failure;
    }
    const auto* values = std::get_if<std::vector<std::int32_t>>(&read);
    if (const auto problems = FindOutOfRangeValues(m_unit, *values); !problems.empty()) {
        return Failure{Failure::Kind::Range, kCodeOutOfRange,
                       path + ": " + DescribeOutOfRange(m_unit, problems.front()) +
                           ". Nothing was written."};
    }
    Operation operation(*this);
    // The unit's held values change before the write; if WriteAllParameters then fails, the unit
    // keeps the file's values.
    for (int index = 0; index < kParamCount; ++index) {
        m_unit.SetValue(index, (*values)[static_cast<std::size_t>(index)], true);
    }
    // If the absolute path cannot be formed, the path as given is recorded with the hash.
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    m_unit.NoteLoadedFile(absolute.empty() ? path : absolute.string(), sha256);
    if (m_unit.WriteAllParameters() < 0) {
        return CameraFailure();
    }
    return Done{};
}

CameraSession::Result<std::vector<CameraSession::Difference>>
CameraSession::Diff(const std::string& path) {
    if (!m_open) {
        return NotOpen();
    }
    std::string sha256;
    const auto read = ReadSettingsFile(path, sha256);
    if (const auto* failure = std::get_if<Failure>(&read)) {
        return *failure;
    }
    const auto& values = std::get<std::vector<std::int32_t>>(read);
    Operation operation(*this);
    std::vector<ValueDifference> found;
    // File values are converted with ToInternal so they compare in the same form as the values the
    // camera holds.
    const auto fileValue = [&](int index) {
        return m_unit.ToInternal(index, values[static_cast<std::size_t>(index)]);
    };
    // The comparison covers the rows a full write sends.
    if (CompareWithCamera(m_unit, RowsToCompare(m_unit, FullWriteRows(m_unit)), fileValue, found) <
        0) {
        return CameraFailure();
    }
    std::vector<Difference> differences;
    for (const ValueDifference& difference : found) {
        differences.push_back(
            {difference.index, Name(difference.index), difference.expected, difference.held});
    }
    return differences;
}

CameraSession::Result<CameraSession::Done> CameraSession::Save(const std::string& path) {
    if (!m_open) {
        return NotOpen();
    }
    Operation operation(*this);
    // Reads the camera first, so the file holds what the camera has, not the session's earlier
    // values.
    if (m_unit.ReadAllParameters() < 0) {
        return CameraFailure();
    }
    std::vector<std::int32_t> values;
    values.reserve(kParamCount);
    for (int index = 0; index < kParamCount; ++index) {
        values.push_back(m_unit.GetValue(index, true));
    }
    if (const auto saved = FileIo::WriteFileAtomically(path, SettingsFile::Encode(values));
        !saved) {
        return Failure{Failure::Kind::File, kCodeFile, saved.error()};
    }
    return Done{};
}

CameraSession::Result<std::map<std::string, std::string>> CameraSession::Identity() {
    if (!m_open) {
        return NotOpen();
    }
    Operation operation(*this);
    // Reads every index from VendorName up to, but not including, Password, and stops at the first
    // failure.
    for (int index = Param::VendorName; index < Param::Password; ++index) {
        if (m_unit.DoReadParameter(index) < 0) {
            return CameraFailure();
        }
    }
    return std::map<std::string, std::string>{
        {"vendor", StoredIdentityText(m_unit, Param::VendorName, 8)},
        {"model", StoredIdentityText(m_unit, Param::ModelName, 8)},
        {"serial", StoredIdentityText(m_unit, Param::SerialNumber, 4)},
        {"version", StoredIdentityText(m_unit, Param::Version, 2)},
    };
}
