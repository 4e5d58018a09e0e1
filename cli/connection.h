#pragma once

#include "options.h"

#include <memory>

class CCameraUnit;
class PtyCamera;

// The camera's line as the options choose it, open for as long as this
// object lives: a COM number, a device named by its path or network URL
// (--port, and the simulator's pseudo-terminal) or a Camera Link library.
class Connection {
public:
    // The line of `camera` (the application's one camera unless another is given).
    explicit Connection(CCameraUnit& camera);
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // kExitDone, or kExitFailed after the reason was shown.
    int Open(const Options& options);

private:
    int OpenDevice(const std::string& path, int baud);

    CCameraUnit& m_camera;
    std::unique_ptr<PtyCamera> m_simulator;
};
