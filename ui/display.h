#pragma once

#include <QString>

namespace ui {

// Why the windows could not open on the display the toolkit would choose, as one sentence for the user,
// or an empty text when a display is there or the user chose another platform. `platform` and `display`
// are the values of Qt's -platform and -display options, empty when not given.
QString DisplayProblem(const QString& platform, const QString& display);

} // namespace ui
