#pragma once

#include <functional>

class QObject;

// The control that holds the mouse (a scroll bar pressed on an arrow, in its
// trough or on its thumb) and how to end that hold. A modal box takes the
// input, so the release would never reach the control, which would go on
// repeating or dragging by itself: every box ends the hold first, as the
// Windows cancel mode does.
namespace ControlHold {

// `control` holds the mouse from now on; `end` ends its press, repeat or
// drag without reporting anything. Replaces an earlier hold.
void Begin(QObject* control, std::function<void()> end);
// `control` let go by itself; nothing when it is not the one holding.
void Finish(const QObject* control);
// Ends the hold of whatever control holds the mouse; nothing when none does.
void EndAny();

} // namespace ControlHold
