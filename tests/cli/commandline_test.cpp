// The command line answered in the test's own process, which has no application object: the answers must
// not need one. The process runs in the C locale; the real program under German, French and Arabic locales
// is checked by tests/cli/program_test.py.

#include "cli/commandline.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int windows = -1; // no answer: the windows are to open

// The version as the project's CMakeLists.txt sets it.
const std::string version = "ostrel " OSTREL_TEST_VERSION "\n";

const char* const heading133 =
    "133Mhz bus will run at the following speeds with the corresponding multipliers (select multiplier):\n";
const char* const dividers133 =
    "PCI 1/2 = 66\nPCI 1/3 = 44\nPCI 1/4 = 33\nAGP 1/1 = 133\nAGP 2/3 = 88\nAGP 1/2 = 66\n";
const std::string results133 = std::string(heading133) + dividers133;
const std::string listed = "3 3.5 4 4.5 5 5.5 6 6.5 7 7.5 8 8.5 9 9.5 10 10.5 11";
const std::string notListed = "ostrel: the multiplier must be one of " + listed + ", not ";
const std::string empty =
    "ostrel: an empty multiplier; it must be one of " + listed + " (see ostrel --help)\n";
const std::string overflow =
    "ostrel: The bus speed is out of range: its bus divider speeds cannot be calculated.\n";

struct Answer {
    int status;
    std::string out;
    std::string err;
};

Answer Ask(const QStringList& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const auto status = cli::AnswerCommandLine(QStringList{QStringLiteral("ostrel")} + arguments, out, err);
    return {status.value_or(windows), out.str(), err.str()};
}

} // namespace

TEST(CommandLineTest, AnswersItsOwnOptionsExactly) {
    const struct {
        QStringList arguments;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"--version"}, 0, version, ""},
        {{"-v"}, 0, version, ""},
        {{"--frobnicate"}, 2, "", "ostrel: unknown option --frobnicate (see ostrel --help)\n"},
        // A word with one dash that is not the program's is Qt's to judge once the windows open; here it
        // would only shape a window that does not open.
        {{"-frobnicate", "--version"}, 0, version, ""},
        {{"-frobnicate=1", "-v"}, 0, version, ""},
        {{"-frobnicate"}, windows, "", ""},
        // The word after it is its value, unless it begins with a dash.
        {{"-frobnicate", "x", "--bus", "133"}, 0, results133, ""},
        {{"-frobnicate", "--frob"}, 2, "", "ostrel: unknown option --frob (see ostrel --help)\n"},
        {{"-style=fusion", "stray"}, 2, "", "ostrel: unexpected argument stray (see ostrel --help)\n"},
        // Two dashes are the program's, but for the two options it reads to choose the platform.
        {{"--reverse"}, 2, "", "ostrel: unknown option --reverse (see ostrel --help)\n"},
        {{"--bus", "133", "--style", "fusion"},
         2,
         "",
         "ostrel: unknown option --style (see ostrel --help)\n"},
        {{"--", "-reverse"}, 2, "", "ostrel: unexpected argument -reverse (see ostrel --help)\n"},
        {{"-"}, 2, "", "ostrel: unexpected argument - (see ostrel --help)\n"},
        {{"--frobnicate=1"}, 2, "", "ostrel: unknown option --frobnicate (see ostrel --help)\n"},
        // The option is named as typed, without its value, not as a word after "--" spells it.
        {{"--frobnicate=1", "--", "-frobnicate"},
         2,
         "",
         "ostrel: unknown option --frobnicate (see ostrel --help)\n"},
        {{"stray"}, 2, "", "ostrel: unexpected argument stray (see ostrel --help)\n"},
        // Every complaint Qt's parser can make, in the program's words, naming the option as typed.
        {{"--bus"}, 2, "", "ostrel: missing value after --bus (see ostrel --help)\n"},
        {{"-bus"}, 2, "", "ostrel: missing value after -bus (see ostrel --help)\n"},
        {{"--bus", "133", "--multiplier"},
         2,
         "",
         "ostrel: missing value after --multiplier (see ostrel --help)\n"},
        {{"--help=1"}, 2, "", "ostrel: --help takes no value (see ostrel --help)\n"},
        {{"-v=x"}, 2, "", "ostrel: -v takes no value (see ostrel --help)\n"},
        {{"--frob", "--nix"}, 2, "", "ostrel: unknown option --frob (see ostrel --help)\n"},
        {{"--multiplier", "4.5"}, 2, "", "ostrel: --multiplier needs --bus (see ostrel --help)\n"},
        {{"--bus", "133"}, 0, results133, ""},
        {{"--bus=133"}, 0, results133, ""},
        {{"--bus", "133", "--multiplier", "4.5"}, 0, results133 + "CPU x4.5 = 598.5 Mhz\n", ""},
        {{"--multiplier", "11", "--bus", "66"},
         0,
         "66Mhz bus will run at the following speeds with the corresponding multipliers (select "
         "multiplier):\n"
         "PCI 1/2 = 33\nPCI 1/3 = 22\nPCI 1/4 = 16\nAGP 1/1 = 66\nAGP 2/3 = 44\nAGP 1/2 = 33\n"
         "CPU x11 = 726 Mhz\n",
         ""},
        // The leading-number rule of the bus field: the number the text begins with, else 0.
        {{"--bus", "133abc", "--multiplier", "3"}, 0, results133 + "CPU x3 = 399 Mhz\n", ""},
        {{"--bus", "abc"},
         0,
         "0Mhz bus will run at the following speeds with the corresponding multipliers (select multiplier):\n"
         "PCI 1/2 = 0\nPCI 1/3 = 0\nPCI 1/4 = 0\nAGP 1/1 = 0\nAGP 2/3 = 0\nAGP 1/2 = 0\n",
         ""},
        // A multiplier is one of the 17 by its value, written with a period; it is printed as the list
        // writes it.
        {{"--bus", "133", "--multiplier", "4.50"}, 0, results133 + "CPU x4.5 = 598.5 Mhz\n", ""},
        {{"--bus", "133", "--multiplier", "4.0"}, 0, results133 + "CPU x4 = 532 Mhz\n", ""},
        {{"--bus", "133", "--multiplier", "04"}, 0, results133 + "CPU x4 = 532 Mhz\n", ""},
        {{"--bus", "133", "--multiplier", " 4 "}, 0, results133 + "CPU x4 = 532 Mhz\n", ""},
        {{"--bus", "133", "--multiplier=3"}, 0, results133 + "CPU x3 = 399 Mhz\n", ""},
        {{"--bus", "133", "--multiplier", "10.5"}, 0, results133 + "CPU x10.5 = 1396.5 Mhz\n", ""},
        {{"--bus", "133", "--multiplier", "12"}, 2, "", notListed + "12 (see ostrel --help)\n"},
        {{"--bus", "133", "--multiplier", "2.5"}, 2, "", notListed + "2.5 (see ostrel --help)\n"},
        {{"--bus", "133", "--multiplier", "11.5"}, 2, "", notListed + "11.5 (see ostrel --help)\n"},
        {{"--bus", "133", "--multiplier", "4.25"}, 2, "", notListed + "4.25 (see ostrel --help)\n"},
        {{"--bus", "133", "--multiplier", " 4x "}, 2, "", notListed + "4x (see ostrel --help)\n"},
        // In the C locale a comma is no decimal separator at all.
        {{"--bus", "133", "--multiplier", "4,5"}, 2, "", notListed + "4,5 (see ostrel --help)\n"},
        {{"--bus", "133", "--multiplier", ""}, 2, "", empty},
        {{"--bus", "133", "--multiplier="}, 2, "", empty},
        {{"--bus", "133", "--multiplier", "  "}, 2, "", empty},
        // Where the window warns: the results before the failing one, the warning, status 1.
        {{"--bus", "60000", "--multiplier", "3"},
         1,
         "60000Mhz bus will run at the following speeds with the corresponding multipliers (select "
         "multiplier):\nPCI 1/2 = 30000\nPCI 1/3 = 19800\nPCI 1/4 = 15000\nCPU x3 = 180000 Mhz\n",
         overflow},
        {{"--bus", "9e9"},
         1,
         "9000000000Mhz bus will run at the following speeds with the corresponding multipliers (select "
         "multiplier):\n",
         overflow},
        {{"--bus", "-1e5", "--multiplier", "3"},
         1,
         "-100000Mhz bus will run at the following speeds with the corresponding multipliers (select "
         "multiplier):\nCPU x3 = -300000 Mhz\n",
         overflow},
        // Qt's options, and the program's own with one dash, whatever value they take: they neither fail nor
        // become arguments, nor take the program's values from it.
        {{"--bus", "133", "-platform", "offscreen", "-style", "fusion", "-reverse"}, 0, results133, ""},
        {{"-display", ":5", "--bus", "133", "--platform", "xcb", "-style=fusion"}, 0, results133, ""},
        {{"--platform=xcb", "--display", ":5", "-bus", "133"}, 0, results133, ""},
        {{"-widgetcount", "-bus=133", "-qwindowtitle", "X", "-multiplier", "3"},
         0,
         results133 + "CPU x3 = 399 Mhz\n",
         ""},
        {{"-reverse", "--bus", "133", "-multiplier", "-4"}, 2, "", notListed + "-4 (see ostrel --help)\n"},
        {{"-platform", "offscreen"}, windows, "", ""},
        {{"-platform", "offscreen", "-style", "fusion", "-reverse", "-qwindowtitle", "T", "-nograb"},
         windows,
         "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Answer answer = Ask(c.arguments);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.out, c.out);
        EXPECT_EQ(answer.err, c.err);
    }
}

// The whole help as a user reads it: the program's name where the parser alone would not know it, each
// option with how its value is read, and none of Qt's own options listed as if they were the program's.
// The words of a line of the manual page's source: its macro's arguments, split at blanks outside quotes,
// with troff's escaped minus as a plain one.
std::vector<std::string> ManualWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (std::size_t i = line.find(' ') + 1; i > 0 && i <= line.size(); ++i) {
        const char c = i < line.size() ? line[i] : ' ';
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any)
                words.push_back(word);
            word.clear();
            any = false;
        } else if (c == '\\' && i + 1 < line.size() && line[i + 1] == '-') {
            word += '-';
            any = true;
            ++i;
        } else {
            word += c;
            any = true;
        }
    }
    return words;
}

struct ManualOptions {
    std::vector<std::string> entries;   // each as --help writes it: "-h, --help", "--bus <MHZ>"
    std::vector<std::string> qtOptions; // the toolkit's options it names after them: "-display"
};

// The entries under OPTIONS in the manual page: the line after each .TP, in bold (.B, .BR) with the
// value's name in italics (.BI).
ManualOptions ReadManualOptions() {
    std::ifstream file(OSTREL_MANUAL_PAGE);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    const auto begin = std::find(lines.begin(), lines.end(), ".SH OPTIONS");
    const auto end = std::find_if(begin + (begin != lines.end()), lines.end(),
                                  [](const std::string& line) { return line.starts_with(".SH "); });
    ManualOptions options;
    bool pastEntries = false;
    for (auto line = begin; line != end; ++line) {
        if (*line == ".TP" && std::next(line) != end) {
            const std::string entry = *++line;
            const std::vector<std::string> words = ManualWords(entry);
            std::string written;
            for (std::size_t i = 0; i < words.size(); ++i)
                written +=
                    entry.starts_with(".BI") && i % 2 == 1 ? " <" + words[i].substr(1) + ">" : words[i];
            options.entries.push_back(written);
        } else if (*line == ".PP") {
            pastEntries = true;
        } else if (pastEntries && (line->starts_with(".B ") || line->starts_with(".BR "))) {
            const std::string word = ManualWords(*line).front();
            if (word.starts_with("-") && !word.starts_with("--"))
                options.qtOptions.push_back(word);
        }
    }
    return options;
}

// --help lists the options the manual page describes, each with the same names and the same name for its
// value, and names the toolkit's options the page names; however it is asked for, it is the same text.
TEST(CommandLineTest, HelpListsTheOptionsOfTheManualPage) {
    const ManualOptions manual = ReadManualOptions();
    ASSERT_EQ(manual.entries.size(), 4u) << "the manual page was not read: " OSTREL_MANUAL_PAGE;
    ASSERT_FALSE(manual.qtOptions.empty());

    const Answer help = Ask({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(help.out.starts_with("Usage: ostrel [options]\n")) << help.out;
    const auto options = help.out.find("\nOptions:\n");
    ASSERT_NE(options, std::string::npos) << help.out;
    std::vector<std::string> entries;
    std::istringstream lines(help.out.substr(options + 10));
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("  -"))
            continue;
        // The entry, then two blanks or more before its description.
        const auto gap = line.find("  ", 2);
        ASSERT_NE(gap, std::string::npos) << line;
        EXPECT_NE(line.find_first_not_of(' ', gap), std::string::npos) << "no description: " << line;
        std::string entry = line.substr(2, gap - 2);
        // Qt's help option also answers to -?, which the manual page leaves out.
        if (entry.ends_with(", -?"))
            entry.resize(entry.size() - 4);
        entries.push_back(entry);
    }
    std::vector<std::string> expected = manual.entries;
    std::sort(entries.begin(), entries.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries, expected) << help.out;
    for (const std::string& qt : manual.qtOptions)
        EXPECT_NE(help.out.substr(0, options).find(qt), std::string::npos) << qt << " not in\n" << help.out;

    for (const char* option : {"-h", "-?", "-help", "--bus=1 --help"}) {
        SCOPED_TRACE(option);
        const Answer answer = Ask(QString::fromLatin1(option).split(u' '));
        EXPECT_EQ(answer.status, 0);
        EXPECT_EQ(answer.err, "");
        EXPECT_EQ(answer.out, help.out);
    }
}

// What Qt left of the command line when it started, once it took the options it knows (and the program
// the platform options it reads itself): any word left is a mistake.
TEST(CommandLineTest, RefusesWhatQtLeft) {
    const struct {
        QStringList left;
        int status;
        std::string err;
    } cases[] = {
        {{}, windows, ""},
        {{"--"}, windows, ""},
        {{"-frobnicate"}, 2, "ostrel: unknown option -frobnicate (see ostrel --help)\n"},
        {{"-frobnicate", "x"}, 2, "ostrel: unknown option -frobnicate (see ostrel --help)\n"},
        {{"-frobnicate=x", "-sync"}, 2, "ostrel: unknown option -frobnicate (see ostrel --help)\n"},
        {{"--", "133", "-sync"}, 2, "ostrel: unexpected argument 133 (see ostrel --help)\n"},
        {{"-"}, 2, "ostrel: unexpected argument - (see ostrel --help)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left.join(u' ').toStdString());
        std::ostringstream err;
        EXPECT_EQ(cli::AnswerLeftByQt(c.left, err).value_or(windows), c.status);
        EXPECT_EQ(err.str(), c.err);
    }
}

TEST(CommandLineTest, QtGetsTheDisplayAndPlatformAsTwoWords) {
    const struct {
        std::vector<std::string> given;
        std::vector<std::string> forQt;
    } cases[] = {
        {{"ostrel", "-display=:1"}, {"ostrel", "-display", ":1"}},
        {{"ostrel", "--display=:1.0", "--platform=xcb"},
         {"ostrel", "--display", ":1.0", "--platform", "xcb"}},
        {{"ostrel", "-platform=offscreen:fontengine=freetype"},
         {"ostrel", "-platform", "offscreen:fontengine=freetype"}},
        {{"ostrel", "-display="}, {"ostrel", "-display", ""}},
        // Left as they are: already two words, the program's own options, Qt options it reads with "=",
        // look-alikes, and the program's own name.
        {{"ostrel", "-display", ":1"}, {"ostrel", "-display", ":1"}},
        {{"ostrel", "--bus=133", "-style=fusion", "-displays=:1", "-x-display=:1"},
         {"ostrel", "--bus=133", "-style=fusion", "-displays=:1", "-x-display=:1"}},
        {{"-display=:1"}, {"-display=:1"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> storage = c.given;
        std::vector<char*> argv;
        for (std::string& argument : storage)
            argv.push_back(argument.data());
        EXPECT_EQ(cli::ArgumentsForQt(static_cast<int>(argv.size()), argv.data()), c.forQt) << c.given.back();
    }
}
