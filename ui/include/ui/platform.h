#pragma once

#include <QMargins>

class QWidget;

namespace ui {

// The widths of the frame the window manager will put around `window`, asked for before the window is
// shown. Empty for a frameless window, off X11, or when the window manager does not tell.
QMargins ExpectedFrame(QWidget* window);

// Centres a top-level window, with the frame the window manager will give it, in the work area of the
// screen it will appear on; and once more after it is shown, where the window manager frames it
// otherwise than it said it would (or said nothing before), unless it has been moved by then. What watches
// for that frame is the window's child named "frameWatch", gone once the frame is known or a short while
// after the window is shown.
void CentreOnScreen(QWidget* window);

} // namespace ui
