#pragma once

#include <QtCore/qnamespace.h>
#include <functional>

class QWidget;

// Why the frame is asked for first, and what it costs: docs/design.md.
namespace desktop {

// Asks the window manager for the frame it will put around windows with these flags that the user cannot
// resize, so that such a window is centred with its frame as it is built, without waiting then. Nothing
// waits for the answer: `then` runs from the event loop once the answer is in, or after a quarter of a
// second; at once off X11, for a frameless kind and where the window manager does not take the question.
void AskFrame(Qt::WindowFlags flags, std::function<void()> then);

// Centres a top-level window, with the frame the window manager said it would give windows of its kind, in
// the work area of the screen it will appear on. Where it said nothing, the window manager is told, as the
// window is first shown, to put the frame's centre where the window's centre is; and the window is placed
// once more after it is shown, where the window manager frames it otherwise than it was placed for, unless
// it has been moved since the window manager framed it. What watches for that
// frame is the window's child named "frameWatch", gone once the frame is known or a short while after the
// window is shown.
void CentreOnScreen(QWidget* window);

} // namespace desktop
