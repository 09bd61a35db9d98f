#pragma once

#include <QString>

namespace ui {

// Why the windows could not open on the X display the toolkit would choose, as one sentence for the user,
// or an empty text when it is there, or when the user chose a platform other than X11 or Qt would take
// Wayland. `platform` and `display` are the values of Qt's -platform and -display options, empty when not
// given.
QString DisplayProblem(const QString& platform, const QString& display);

// Whether the X server of the display `name` (empty: the one DISPLAY names) accepts a connection. The
// connection is closed again at once.
bool XServerAnswers(const QString& name);

} // namespace ui
