#pragma once

#include <QStringList>
#include <iosfwd>
#include <optional>

namespace ui {

// Answers what the program can answer without a window, before any application object exists: its own
// options (--version, --help, --bus with --multiplier) and mistakes in the command line.
// `arguments` is the whole command line, the program's name first; Qt's own options are left to Qt.
// Gives the exit status when the program ends here, or nothing when its windows are to open.
std::optional<int> AnswerCommandLine(const QStringList& arguments, std::ostream& out, std::ostream& err);

} // namespace ui
