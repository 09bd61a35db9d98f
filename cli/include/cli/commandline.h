#pragma once

#include <QStringList>
#include <iosfwd>
#include <optional>

namespace ui {

// Answers what the program can answer without a window, before any application object exists: its own
// options (--version, --help, --bus with --multiplier) and mistakes in the command line.
// `arguments` is the whole command line, the program's name first. The words with one dash that are not the
// program's options are Qt's, with the word after each unless it begins with a dash: they are left to Qt,
// and ignored where the program answers here.
// Gives the exit status when the program ends here, or nothing when its windows are to open.
std::optional<int> AnswerCommandLine(const QStringList& arguments, std::ostream& out, std::ostream& err);

// Refuses, as a mistake in the command line, the first word Qt left when it started (Opening::LeftByQt):
// an option this Qt does not know, or a word no option took. Gives the exit status 2 after saying so, or
// nothing when the windows are to open.
std::optional<int> AnswerLeftByQt(const QStringList& left, std::ostream& err);

} // namespace ui
