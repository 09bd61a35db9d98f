#pragma once

#include <functional>

class QApplication;

namespace ui {

// Application-wide settings both windows rely on: the widget style, the application font, the
// application's name and version.
void Prepare(QApplication& app);

// Opens the start-up notice, which either waits for OK or hands over to the calculator at once.
void Start();

// Ends the process at once, closing no window and running no further handler.
void EndProcess();

// Replaces what EndProcess does, so that a test can watch the program end; nullptr restores it.
void SetEndProcess(std::function<void()> end);

} // namespace ui
