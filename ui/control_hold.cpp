#include "control_hold.h"

#include <QObject>
#include <QPointer>
#include <utility>

namespace {

struct Hold {
    QPointer<QObject> control;
    std::function<void()> end;
};

Hold& Current() {
    static Hold hold;
    return hold;
}

} // namespace

namespace ControlHold {

void Begin(QObject* control, std::function<void()> end) {
    Current() = Hold{control, std::move(end)};
}

void Finish(const QObject* control) {
    if (Current().control == control) {
        Current() = Hold{};
    }
}

void EndAny() {
    // Taken out first: ending may open nothing, but it must not end twice.
    Hold hold = std::exchange(Current(), Hold{});
    if (hold.control && hold.end) {
        hold.end();
    }
}

} // namespace ControlHold
