#pragma once

#include <string>

class ServiceLink;

// The two boxes of the manual command console.
class ManualCommandView {
public:
    virtual ~ManualCommandView() = default;

    virtual std::string TransmissionText() const = 0;
    virtual void SetReceivedText(const std::string& text) = 0;
};

// "Send": empties the received box, then sends the transmission text exactly
// as it stands; a failure shows the link's error. Returns the link's result.
int ManualSend(ServiceLink& link, ManualCommandView& view);

// "Read": empties the received box, sends the transmission text as it stands
// and shows the reply's six characters; a failure shows the link's error and
// leaves the received box empty. Returns the link's result.
int ManualRead(ServiceLink& link, ManualCommandView& view);
