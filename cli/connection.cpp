#include "connection.h"

#include "camera_model.h"
#include "camera_unit.h"
#include "com_port.h"
#include "device_url.h"
#include "error_codes.h"
#include "network_channel.h"
#include "pty_camera.h"

#include <cstdio>

namespace {
// The model --simulate plays when none is named.
constexpr int kSimulatedModel = 0;
} // namespace

Connection::Connection(CCameraUnit& camera) : m_camera(camera) {}

Connection::Connection() : Connection(theCamera) {}

// The camera unit must let go of the device before the device closes, and the
// device must close before the simulator behind it stops.
Connection::~Connection() {
    m_camera.Close();
    m_camera.AttachChannel(nullptr);
    m_device.reset();
    m_simulator.reset();
}

int Connection::Open(const Options& options) {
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
    int opened = 0;
    if (IsDeviceUrl(path)) {
        std::string problem;
        auto line = NetworkChannel::ForUrl(m_camera, path, problem);
        opened = line ? line->Open(baud) : m_camera.SetError(ErrPortOpen, problem);
        m_device = std::move(line);
    } else {
        auto port = std::make_unique<ComPort>(m_camera);
        opened = port->Open(path, baud, 8, 0, 0);
        m_device = std::move(port);
    }
    if (opened < 0) {
        m_camera.ShowLastError();
        return kExitFailed;
    }
    m_camera.AttachChannel(m_device.get());
    return kExitDone;
}
