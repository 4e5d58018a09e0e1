/*
 * Runs the console's two actions over a ServiceLink and a ManualCommandView. The received box is
 * cleared first, so a failure never leaves an old reply showing.
 */
#include "manual_command.h"

#include "service_link.h"

int ManualSend(ServiceLink& link, ManualCommandView& view) {
    view.SetReceivedText({});
    const int result = link.Send(view.TransmissionText());
    if (result < 0) {
        link.ShowLastError();
    }
    return result;
}

int ManualRead(ServiceLink& link, ManualCommandView& view) {
    view.SetReceivedText({});
    std::string reply;
    const int result = link.SendReceive(view.TransmissionText(), reply);
    if (result < 0) {
        link.ShowLastError();
    } else {
        view.SetReceivedText(reply);
    }
    return result;
}
