#include "cli/results.h"

#include <gtest/gtest.h>

namespace {

// Follows the bus figure with no space between, so a bus of 133 gives a line that starts with
// 133Mhz.
const std::string heading =
    "Mhz bus will run at the following speeds with the corresponding multipliers (select multiplier):";

} // namespace

// From the bus text as typed to the lines copied and printed; the bus figure in them is the one the
// heading shows, never the text as typed.
TEST(ResultsTest, LinesSayWhatTheWindowShows) {
    const struct {
        const char* bus;
        const char* multiplier;
        const char* decimal;
        std::string lines;
    } cases[] = {
        {"133", "", ".",
         "133" + heading +
             "\nPCI 1/2 = 66\nPCI 1/3 = 44\nPCI 1/4 = 33\nAGP 1/1 = 133\nAGP 2/3 = 88\nAGP 1/2 = 66\n"},
        {"133", "4.5", ".",
         "133" + heading +
             "\nPCI 1/2 = 66\nPCI 1/3 = 44\nPCI 1/4 = 33\nAGP 1/1 = 133\nAGP 2/3 = 88\nAGP 1/2 = 66\n"
             "CPU x4.5 = 598.5 Mhz\n"},
        // The field reads a period; the results are written with the user's comma.
        {"66.5", "7,5", ",",
         "66,5" + heading +
             "\nPCI 1/2 = 33\nPCI 1/3 = 22\nPCI 1/4 = 17\nAGP 1/1 = 66\nAGP 2/3 = 44\nAGP 1/2 = 33\n"
             "CPU x7,5 = 498,75 Mhz\n"},
        {"1e3", "", ".",
         "1000" + heading +
             "\nPCI 1/2 = 500\nPCI 1/3 = 330\nPCI 1/4 = 250\nAGP 1/1 = 1000\nAGP 2/3 = 660\nAGP 1/2 = 500\n"},
        {"&H9", "", ".",
         "9" + heading + "\nPCI 1/2 = 4\nPCI 1/3 = 3\nPCI 1/4 = 2\nAGP 1/1 = 9\nAGP 2/3 = 6\nAGP 1/2 = 4\n"},
        {"abc", "", ".",
         "0" + heading + "\nPCI 1/2 = 0\nPCI 1/3 = 0\nPCI 1/4 = 0\nAGP 1/1 = 0\nAGP 2/3 = 0\nAGP 1/2 = 0\n"},
        // An overflow after three dividers: the AGP lines are missing, not shifted.
        {"60000", "3", ".",
         "60000" + heading + "\nPCI 1/2 = 30000\nPCI 1/3 = 19800\nPCI 1/4 = 15000\nCPU x3 = 180000 Mhz\n"},
        {"9e9", "", ".", "9000000000" + heading + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bus) + " x " + c.multiplier);
        const cli::Results results =
            cli::CalculateResults(QString::fromUtf8(c.bus), QString::fromUtf8(c.multiplier), c.decimal);
        EXPECT_EQ(cli::ResultLines(results).toStdString(), c.lines);
    }
}

TEST(ResultsTest, OverflowedWhenAnyDividerIsMissing) {
    EXPECT_FALSE(cli::Overflowed(cli::CalculateResults(QStringLiteral("32767"), {}, ".")));
    EXPECT_TRUE(cli::Overflowed(cli::CalculateResults(QStringLiteral("32768"), {}, ".")));
    EXPECT_TRUE(cli::Overflowed(cli::CalculateResults(QStringLiteral("9e9"), {}, ".")));
}
