#include "connection.h"

#include "camera_model.h"
#include "camera_unit.h"
#include "pty_camera.h"

#include <cstdio>

namespace {
// The model --simulate plays when none is named.
constexpr int kSimulatedModel = 0;
} // namespace

Connection::Connection(CCameraUnit& camera) : m_camera(camera) {}

Connection::Connection() : Connection(theCamera) {}

// The device must close before the simulator behind it stops.
Connection::~Connection() {
    m_camera.Close();
    m_simulator.reset();
}

int Connection::Open(const Options& options) {
    if (options.library || options.port) {
        m_camera.SetDeviceName(options.library ? *options.library : *options.port);
    }
    if (options.library) {
        return m_camera.OpenLibraryLink(*options.library) < 0 ? kExitFailed : kExitDone;
    }
    if (options.port) {
        return OpenDevice(*options.port, options.Baud());
    }
    if (options.simulate) {
        Result<std::unique_ptr<PtyCamera>> simulator =
            PtyCamera::Start(options.model.value_or(kSimulatedModel));
        if (!simulator) {
            std::fprintf(stderr, "vrqctl: cannot start the camera simulator: %s\n",
                         simulator.error().c_str());
            return kExitFailed;
        }
        m_simulator = *std::move(simulator);
        if (options.verbose) {
            std::fprintf(stderr, "vrqctl: simulated %s on %s\n",
                         ModelDisplayName(options.model.value_or(kSimulatedModel)).c_str(),
                         m_simulator->SlavePath().c_str());
        }
        return OpenDevice(m_simulator->SlavePath(), options.Baud());
    }
    return m_camera.OpenComLink(options.com.value_or(1), options.Baud()) < 0 ? kExitFailed
                                                                             : kExitDone;
}

// As the link opens a COM port: eight data bits, one stop bit, no parity. The
// error (with the system's reason) lands in the camera unit's error state.
int Connection::OpenDevice(const std::string& path, int baud) {
    if (m_camera.OpenDevice(path, baud) < 0) {
        m_camera.ShowLastError();
        return kExitFailed;
    }
    return kExitDone;
}
