#include "service_link.h"

#include "error_text.h"
#include "serial_link.h"

int SerialServiceLink::Send(const std::string& message) {
    return m_link.Send(message.c_str());
}

int SerialServiceLink::SendReceive(const std::string& message, std::string& reply) {
    char buffer[kReplyBufferSize] = {};
    const int result = m_link.SendReceive(message.c_str(), buffer);
    if (result < 0) {
        reply.clear();
    } else {
        reply.assign(buffer);
    }
    return result;
}

void SerialServiceLink::ShowLastError() {
    ::ShowLastError(m_link);
}
