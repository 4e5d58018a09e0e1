#pragma once

#include "camera_unit.h"
#include "cancel_signal.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// One camera as the Python module drives it: the line, the camera unit and
// its model, with every operation returning its value or a failure. Every
// operation may wait on the line; the module calls them without holding
// Python's interpreter lock, so one session's wait never stalls another's.
class CameraSession {
public:
    struct Failure {
        // What kind of failure a script would catch, beside the code.
        enum class Kind { Camera, Open, Timeout, Protocol, Range, Parameter, File, Cancelled };
        Kind kind = Kind::Camera;
        int code = 0; // the system's numbered code; the file and argument codes from 100
        std::string message;
    };

    template <typename T> using Result = std::variant<T, Failure>;
    struct Done {};

    // Where the camera is: exactly one of a device path or URL, a COM number,
    // or a Camera Link library.
    struct Target {
        std::string device;
        int com = 0;
        std::string library;
        int libraryIndex = 0;
        int baud = 9600;
        std::optional<int> model; // nothing: ask the camera
    };

    CameraSession();
    ~CameraSession();
    CameraSession(const CameraSession&) = delete;
    CameraSession& operator=(const CameraSession&) = delete;

    Result<Done> Open(const Target& target);
    void Close();
    bool IsOpen() const { return m_open; }
    int Model() const { return m_model; }
    const std::string& Device() const { return m_device; }

    // A parameter by its index ("10") or its name in any letter case, "_"
    // standing for a blank ("black_level").
    Result<int> FindParameter(const std::string& text) const;
    std::string Name(int index) const;

    Result<std::int32_t> Get(int index);
    Result<Done> Set(int index, std::int32_t value);
    // Every readable parameter, by name.
    Result<std::vector<std::pair<std::string, std::int32_t>>> ReadAll();
    // Every parameter of a full write, with the values the session holds.
    Result<Done> WriteAll();
    Result<Done> Load(const std::string& path);
    Result<Done> Save(const std::string& path);
    // What the camera holds other than a settings file: every parameter a
    // full write sends that can be read back, one per register.
    struct Difference {
        int index = 0;
        std::string name;
        std::int32_t fileValue = 0;
        std::int32_t cameraValue = 0;
    };
    Result<std::vector<Difference>> Diff(const std::string& path);
    Result<std::map<std::string, std::string>> Identity();

    // Ends the wait of the operation under way, from any thread; nothing
    // happens when none is under way.
    void Cancel();

private:
    class Operation;

    Result<Done> OpenLine(const Target& target);
    // A settings file's values, and the SHA-256 of its bytes in `sha256`.
    Result<std::vector<std::int32_t>> ReadSettingsFile(const std::string& path,
                                                       std::string& sha256) const;
    Result<Done> DetectModel();
    void UseModel(int model);
    Failure CameraFailure() const;
    Failure NotOpen() const;

    CCameraUnit m_unit;
    CancelSignal m_cancel;
    std::mutex m_busy; // one operation at a time on the camera
    std::mutex m_cancelGuard;
    bool m_running = false; // guarded by m_cancelGuard
    bool m_open = false;
    int m_model = 0;
    std::string m_device;
    std::string m_shownError; // what the camera unit last showed
    std::string m_shownDetail;
};
