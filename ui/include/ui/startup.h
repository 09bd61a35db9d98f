#pragma once

class QApplication;

namespace ui {

// Application-wide settings both windows rely on: the widget style, the application font, the
// application's name and version; and the desktop's contrast setting is asked for and followed from
// then on, without waiting for its answer.
void Prepare(QApplication& app);

// Opens the start-up notice, which either waits for OK or hands over to the calculator at once.
void Start();

} // namespace ui
