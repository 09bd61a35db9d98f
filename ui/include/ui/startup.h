#pragma once

class QApplication;

namespace ui {

// Application-wide settings both windows rely on: the widget style, the application font, the
// application's name and version; and the desktop's contrast setting is asked for and followed from
// then on, without waiting for its answer.
void Prepare(QApplication& app);

// Opens the start-up notice, and the calculator once the notice is passed: after OK, or at once when the
// stored choice skips the notice. On X11, where the window manager takes the question for the frame it will
// draw (desktop::AskFrame), the first window opens from the event loop once it has answered or a quarter of
// a second has passed; elsewhere it opens before Start returns.
void Start();

} // namespace ui
