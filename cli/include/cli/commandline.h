#pragma once

#include <QStringList>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Where a new option goes, and what checks it: docs/architecture.md.

// Answers what the program can answer without a window, before any application object exists: its own
// options (--version, --help, --bus with --multiplier) and mistakes in the command line.
// `arguments` is the whole command line, the program's name first. The words with one dash that are not the
// program's options are Qt's, with the word after each unless it begins with a dash: they are left to Qt,
// and ignored where the program answers here.
// Gives the exit status when the program ends here, or nothing when its windows are to open.
std::optional<int> AnswerCommandLine(const QStringList& arguments, std::ostream& out, std::ostream& err);

// Refuses, as a mistake in the command line, the first word Qt left when it started
// (desktop::Opening::LeftByQt): an option this Qt does not know, or a word no option took. Gives the exit
// status 2 after saying so, or nothing when the windows are to open.
std::optional<int> AnswerLeftByQt(const QStringList& left, std::ostream& err);

// A word of the command line read as an option, the one reading of dashes, name and value for the
// program and for Qt: "--bus=133" is the option "--bus" named "bus" with the value "133". A word that
// does not begin with a dash, or is one dash alone, is no option, and all its parts are empty.
struct OptionWord {
    std::string_view option; // the dashes and the name, as typed
    std::string_view name;
    std::optional<std::string_view> value; // given after the first "="

    bool TwoDashes() const { return option.size() - name.size() == 2; }
};

OptionWord ReadOption(std::string_view word);

// Whether a word is one of Qt's options the program reads itself to choose the platform: -platform or
// -display, with one dash or two, without any "=VALUE".
bool IsPlatformOption(std::string_view word);

// The command line as Qt is to read it: Qt takes the display and the platform only as two words
// (-display :1), while the program also reads them written with "=" (-display=:1), so those are split
// here and both read the same display.
std::vector<std::string> ArgumentsForQt(int argc, char** argv);

} // namespace cli
