#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace ui {

// The command that starts the program, as a user types it in a terminal.
inline constexpr char command[] = "ostrel";

// A line on standard error for the user, begun with the command's name as command-line tools begin theirs.
inline std::string ErrorLine(std::string_view text) {
    return std::string(command) + ": " + std::string(text) + '\n';
}

// The program's name on the desktop, the project's name: the calculator's title, the title of every
// message box, and the application name, which Qt gives the windows as their class on X11, the class the
// menu entry names in StartupWMClass.
inline QString ProgramName() {
    return QStringLiteral(OSTREL_NAME);
}

} // namespace ui
