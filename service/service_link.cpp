/*
 * Passes each service call straight to the camera unit; SendReceive lends it a zero-filled fixed
 * buffer and copies a successful reply out as a string.
 */
#include "service_link.h"

#include "camera_unit.h"

int SerialServiceLink::Send(const std::string& message) {
    return m_camera.SendMessage(message);
}

int SerialServiceLink::SendReceive(const std::string& message, std::string& reply) {
    char buffer[kReplyBufferSize] = {};
    const int result = m_camera.SendReceiveMessage(message, buffer);
    if (result < 0) {
        reply.clear();
    } else {
        reply.assign(buffer);
    }
    return result;
}

void SerialServiceLink::ShowLastError() {
    m_camera.ShowLastError();
}
