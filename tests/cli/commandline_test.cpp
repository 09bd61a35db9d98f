// The command line answered in the test's own process, which has no application object: the answers must
// not need one. The process runs in the C locale; the real program under German, French and Arabic locales
// is checked by tests/cli/program_test.py.

#include "cli/commandline.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

constexpr int windows = -1; // no answer: the windows are to open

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
    const auto status = ui::AnswerCommandLine(QStringList{QStringLiteral("ostrel")} + arguments, out, err);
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
        {{"--version"}, 0, "ostrel 1.0.3\n", ""},
        {{"-v"}, 0, "ostrel 1.0.3\n", ""},
        {{"--frobnicate"}, 2, "", "ostrel: unknown option --frobnicate (see ostrel --help)\n"},
        // A word with one dash that is not the program's is Qt's to judge once the windows open; here it
        // would only shape a window that does not open.
        {{"-frobnicate", "--version"}, 0, "ostrel 1.0.3\n", ""},
        {{"-frobnicate=1", "-v"}, 0, "ostrel 1.0.3\n", ""},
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
TEST(CommandLineTest, HelpIsTheParsersListOfTheProgramsOptions) {
    const std::string help =
        "Usage: ostrel [options]\n"
        "Works out the CPU, PCI and AGP speeds a front-side bus speed gives. Without options it opens the\n"
        "calculator window.\n"
        "\n"
        "Qt's standard options, such as -display DISPLAY, -platform NAME or -style STYLE, are understood as "
        "in\n"
        "every Qt program.\n"
        "\n"
        "Options:\n"
        "  -h, --help, -?    print this help and exit\n"
        "  -v, --version     print the version and exit\n"
        "  --bus <MHZ>       print the results for the bus speed MHZ as the window shows\n"
        "                    them, one a line, without opening a window. MHZ is read as\n"
        "                    the bus speed field reads it: the number it begins with,\n"
        "                    with a point as the decimal separator in every locale (66.5)\n"
        "  --multiplier <M>  with --bus, also the CPU speed at the multiplier M, one of\n"
        "                    3 to 11 in half steps, written with a point in every locale\n"
        "                    or with your locale's decimal separator (4.5)\n";
    for (const char* option : {"--help", "-h", "-?", "-help", "--bus=1 --help"}) {
        SCOPED_TRACE(option);
        const Answer answer = Ask(QString::fromLatin1(option).split(u' '));
        EXPECT_EQ(answer.status, 0);
        EXPECT_EQ(answer.err, "");
        EXPECT_EQ(answer.out, help);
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
        EXPECT_EQ(ui::AnswerLeftByQt(c.left, err).value_or(windows), c.status);
        EXPECT_EQ(err.str(), c.err);
    }
}
