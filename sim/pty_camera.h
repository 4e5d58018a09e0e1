#pragma once

#include "camera_engine.h"
#include "result.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A simulated camera behind a pseudo-terminal: a client opens SlavePath() (or
// the link made to it) as it would open a serial port. The engine is served
// by a background thread; every operation here is thread-safe.
//
// The client may close and reopen the slave as often as it likes. A pty keeps
// exclusive mode (TIOCEXCL) for as long as its master lives, where a real
// serial port drops it at the last close; the camera lifts it as soon as it
// sees the client close, but a client that reopens at once and is not root
// must clear it itself (TIOCNXCL) before closing, or its reopen is refused.
class PtyCamera {
public:
    // Opens the pty and starts serving. With a `linkPath`, a symbolic link to
    // the slave is made there (replacing an older symbolic link, never any
    // other kind of file). Refused, with the reason, for a bad model or when
    // the pty or the link cannot be made.
    static Result<std::unique_ptr<PtyCamera>> Start(int model, const std::string& linkPath = {});
    ~PtyCamera();
    PtyCamera(const PtyCamera&) = delete;
    PtyCamera& operator=(const PtyCamera&) = delete;

    const std::string& SlavePath() const { return m_slavePath; }
    const std::string& LinkPath() const { return m_linkPath; }

    void SetFaults(const FaultSet& faults);
    FaultSet Faults() const;

    std::vector<std::string> ReceivedMessages() const;
    void ClearReceived();
    // Called on the serving thread with every accepted text, with the camera
    // locked: keep it short and do not call back into this object.
    void SetMessageObserver(CameraEngine::MessageObserver observer);

    CameraEngine::RegisterBytes Register(int memory, int area, int address) const;
    void SetRegister(int memory, int area, int address, const CameraEngine::RegisterBytes& bytes);
    Result<void> SetIdentity(const CameraIdentity& identity);
    CameraIdentity Identity() const;

    // Ends serving and closes the master, which the client sees as a hang-up
    // (read gives 0 or EIO, poll gives POLLHUP); removes the link. Idempotent.
    void Stop();
    // False once stopped, or when serving ended on an error (ServeError()).
    bool IsServing() const { return m_serving; }
    std::string ServeError() const;

private:
    PtyCamera(CameraEngine engine, const std::string& linkPath);
    Result<void> Open();
    void Serve();
    bool ServeOnce(std::vector<std::uint8_t>& outbox);
    void Wake();
    void CloseDescriptors();
    Result<void> MakeLink();
    void RemoveLink();

    mutable std::mutex m_mutex;
    std::mutex m_stopMutex;
    CameraEngine m_engine;
    std::string m_slavePath;
    std::string m_linkPath;
    std::string m_serveError;
    int m_master = -1;
    int m_heldSlave = -1;
    int m_wakeFd = -1;
    int m_closeWatch = -1;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_serving{false};
    std::thread m_thread;
};
