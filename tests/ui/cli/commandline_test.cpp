// The command line answered in the test's own process, which has no application object: the answers must
// not need one. The process runs in the C locale; the real program under a German locale is checked by
// tests/ui/cli/program_test.py.

#include "ui/commandline.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// Lies outside the statuses the cases expect of a real answer (0, 1 and 2), so an empty optional
// cannot be mistaken for one of them.
constexpr int windows = -1; // no answer: the windows are to open

// Ends in a newline because the heading is a line of its own in the output; the divider lines
// follow directly.
const char* const heading133 =
    "133Mhz bus will run at the following speeds with the corresponding multipliers (select multiplier):\n";
// The figures are whole numbers: 133 / 2 = 66.5 is expected as 66. The third is taken as 0.33,
// which shows with larger numbers: a bus of 60000 gives 19800 below, not 20000.
const char* const dividers133 =
    "PCI 1/2 = 66\nPCI 1/3 = 44\nPCI 1/4 = 33\nAGP 1/1 = 133\nAGP 2/3 = 88\nAGP 1/2 = 66\n";
// Needs the two literals above it; the cases append only the CPU line when a multiplier is given.
const std::string results133 = std::string(heading133) + dividers133;

// One run of the command line, with the two streams kept apart so that a message on the wrong one
// fails the test.
struct Answer {
    int status;
    std::string out;
    std::string err;
};

// Runs the command line on string streams instead of the real output, so a case can compare whole
// texts.
Answer Ask(const QStringList& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    // The program's name goes first, as in argv, so the cases list only what follows it.
    const auto status = ui::AnswerCommandLine(QStringList{QStringLiteral("ostrel")} + arguments, out, err);
    // An empty optional turns into `windows`, which lets the table state that outcome as a plain
    // status.
    return {status.value_or(windows), out.str(), err.str()};
}

} // namespace

// Each row is a full command line with its exact outcome. The rows also fix precedence: an unknown
// option before --version still gives status 2, and --multiplier may come before --bus, where 11 x
// 66 gives 726.
TEST(CommandLineTest, AnswersItsOwnOptionsExactly) {
    const struct {
        QStringList arguments;
        // 0 for an answered request, 1 for a calculation that overflowed, 2 for wrong usage, or
        // `windows`.
        int status;
        // Empty for wrong usage. With status 1 it still holds the results reached before the
        // overflow: at 60000 the three PCI lines and the CPU line, but no AGP line.
        std::string out;
        // Empty with status 0 and when the windows are to open; otherwise a single line beginning
        // with the program's name.
        std::string err;
    } cases[] = {
        {{"--version"}, 0, "ostrel 1.0.3\n", ""},
        {{"-v"}, 0, "ostrel 1.0.3\n", ""},
        {{"--frobnicate"}, 2, "", "ostrel: unknown option --frobnicate (see ostrel --help)\n"},
        {{"-frobnicate", "--version"}, 2, "", "ostrel: unknown option -frobnicate (see ostrel --help)\n"},
        {{"--frobnicate=1"}, 2, "", "ostrel: unknown option --frobnicate (see ostrel --help)\n"},
        {{"stray"}, 2, "", "ostrel: unexpected argument stray (see ostrel --help)\n"},
        {{"--bus"}, 2, "", "ostrel: Missing value after '--bus' (see ostrel --help)\n"},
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
        // Only the listed multipliers, as listed.
        {{"--bus", "133", "--multiplier", "12"},
         2,
         "",
         "ostrel: the multiplier must be one of 3 3.5 4 4.5 5 5.5 6 6.5 7 7.5 8 8.5 9 9.5 10 10.5 11, not 12 "
         "(see ostrel --help)\n"},
        {{"--bus", "133", "--multiplier", "4.50"},
         2,
         "",
         "ostrel: the multiplier must be one of 3 3.5 4 4.5 5 5.5 6 6.5 7 7.5 8 8.5 9 9.5 10 10.5 11, not "
         "4.50 "
         "(see ostrel --help)\n"},
        {{"--bus", "133", "--multiplier", "4,5"},
         2,
         "",
         "ostrel: the multiplier must be one of 3 3.5 4 4.5 5 5.5 6 6.5 7 7.5 8 8.5 9 9.5 10 10.5 11, not "
         "4,5 "
         "(see ostrel --help)\n"},
        // Where the window warns: the results before the failing one, the warning, status 1.
        {{"--bus", "60000", "--multiplier", "3"},
         1,
         "60000Mhz bus will run at the following speeds with the corresponding multipliers (select "
         "multiplier):\nPCI 1/2 = 30000\nPCI 1/3 = 19800\nPCI 1/4 = 15000\nCPU x3 = 180000 Mhz\n",
         "ostrel: The bus speed is too large to calculate its bus divider speeds.\n"},
        {{"--bus", "9e9"},
         1,
         "9000000000Mhz bus will run at the following speeds with the corresponding multipliers (select "
         "multiplier):\n",
         "ostrel: The bus speed is too large to calculate its bus divider speeds.\n"},
        // Qt's own options, in both spellings, are Qt's: they neither fail nor become arguments.
        {{"--bus", "133", "-platform", "offscreen", "-style", "fusion", "-reverse"}, 0, results133, ""},
        {{"-display", ":5", "--bus", "133", "--platform", "xcb", "-style=fusion"}, 0, results133, ""},
        {{"-platform", "offscreen"}, windows, "", ""},
        {{"-platform", "offscreen", "-style", "fusion", "-reverse", "-qwindowtitle", "T", "-nograb"},
         windows,
         "",
         ""},
    };
    for (const auto& c : cases) {
        // Names the failing row by its arguments, since the expectations below are the same for
        // every row.
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Answer answer = Ask(c.arguments);
        // These do not stop the loop, so one run reports every row that differs.
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.out, c.out);
        EXPECT_EQ(answer.err, c.err);
    }
}

// The help text is checked by its beginning and by key words only, so its wording can change
// without breaking the test.
TEST(CommandLineTest, HelpNamesEveryOptionAndQtsOwn) {
    for (const char* help : {"--help", "-h", "-?"}) {
        SCOPED_TRACE(help);
        const Answer answer = Ask({QString::fromLatin1(help)});
        EXPECT_EQ(answer.status, 0);
        EXPECT_EQ(answer.err, "");
        // rfind with position 0 can match only at the very start, so this tests a prefix without
        // searching the rest of the text.
        EXPECT_EQ(answer.out.rfind("Usage: ostrel ", 0), 0u) << answer.out;
        // The last two words are Qt's own options, which the help has to mention beside the
        // program's.
        for (const char* word :
             {"--bus MHZ", "--multiplier M", "--help", "--version", "-display", "-platform"})
            EXPECT_NE(answer.out.find(word), std::string::npos) << word;
    }
}
