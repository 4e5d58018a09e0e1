#pragma once

#include <string>

class CCameraUnit;

// The link as the service tools use it: one raw message out, optionally one
// reply back, and the display of the link's last error.
class ServiceLink {
public:
    virtual ~ServiceLink() = default;

    // 0 when the camera acknowledged the message, else a negative error code.
    virtual int Send(const std::string& message) = 0;

    // 6 with the reply's six data characters in `reply`, else a negative
    // error code with `reply` empty.
    virtual int SendReceive(const std::string& message, std::string& reply) = 0;

    // The error box with the message of the link's last error code.
    virtual void ShowLastError() = 0;
};

// The service tools' view of a real camera's link (for the application,
// `theCamera`): its messages that may change the camera are recorded in the
// audit log.
class SerialServiceLink final : public ServiceLink {
public:
    // The room a reply buffer is given, more than the six characters and the
    // terminating zero that a reply fills.
    static constexpr int kReplyBufferSize = 28;

    explicit SerialServiceLink(CCameraUnit& camera) : m_camera(camera) {}

    int Send(const std::string& message) override;
    int SendReceive(const std::string& message, std::string& reply) override;
    void ShowLastError() override;

private:
    CCameraUnit& m_camera;
};
