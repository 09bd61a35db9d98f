/*
 * Checks how a finished calculation is put into words, both as printed lines and as sentences to
 * be spoken. The table fills a ui::Results by hand with ready-made strings and passes the same
 * value to ResultLines and CalculationSpoken, so no arithmetic is tested here, only the
 * arrangement of the text. A second test covers the short phrases for a chosen multiplier and for
 * a step of the bus speed. Numbers are expected exactly as given, decimal commas included.
 */
#include "ui/results.h"

#include <gtest/gtest.h>

namespace {

// Has no newline at its end, unlike the expected lines: ResultLines has to add it.
const QString heading133 = QStringLiteral(
    "133Mhz bus will run at the following speeds with the corresponding multipliers (select multiplier):");
// The captions do not say which bus they belong to; their position does. The first three are PCI
// and the next three AGP, so "1/2 = 66" stands here twice and the order must be kept.
const QStringList dividers133{QStringLiteral("1/2 = 66"), QStringLiteral("1/3 = 44"),
                              QStringLiteral("1/4 = 33"), QStringLiteral("1/1 = 133"),
                              QStringLiteral("2/3 = 88"), QStringLiteral("1/2 = 66")};

} // namespace

// Covers a choice made or not, a decimal comma, and divider lists cut short by an overflow. The
// CPU part is expected only where a multiplier and its speed are given.
TEST(ResultsTest, LinesAndSpeechSayWhatTheWindowShows) {
    const struct {
        const char* what;
        // Filled in order: the bus speed as typed, the heading, the divider captions, the
        // multiplier and the CPU speed. The last two are empty when nothing is chosen.
        ui::Results results;
        // Each line ends in a newline, the last one too. A caption gets its bus in front: "1/2 =
        // 66" becomes "PCI 1/2 = 66".
        const char* lines;
        // The parts are joined by a full stop and a space, with none after the last. "1/2 = 66"
        // becomes "PCI bus at 1/2: 66". The bus speed comes from the typed text, not the heading:
        // "9e9" is spoken as such although the heading has 9000000000.
        const char* spoken;
    } cases[] = {
        {"a calculation, no multiplier chosen",
         {QStringLiteral("133"), heading133, dividers133, {}, {}},
         "133Mhz bus will run at the following speeds with the corresponding multipliers (select "
         "multiplier):\n"
         "PCI 1/2 = 66\nPCI 1/3 = 44\nPCI 1/4 = 33\nAGP 1/1 = 133\nAGP 2/3 = 88\nAGP 1/2 = 66\n",
         "133 megahertz bus. PCI bus at 1/2: 66. PCI bus at 1/3: 44. PCI bus at 1/4: 33. AGP bus at 1/1: "
         "133. "
         "AGP bus at 2/3: 88. AGP bus at 1/2: 66"},
        {"4.5 chosen",
         {QStringLiteral("133"), heading133, dividers133, QStringLiteral("4.5"), QStringLiteral("598.5")},
         "133Mhz bus will run at the following speeds with the corresponding multipliers (select "
         "multiplier):\n"
         "PCI 1/2 = 66\nPCI 1/3 = 44\nPCI 1/4 = 33\nAGP 1/1 = 133\nAGP 2/3 = 88\nAGP 1/2 = 66\n"
         "CPU x4.5 = 598.5 Mhz\n",
         "133 megahertz bus. PCI bus at 1/2: 66. PCI bus at 1/3: 44. PCI bus at 1/4: 33. AGP bus at 1/1: "
         "133. "
         "AGP bus at 2/3: 88. AGP bus at 1/2: 66. CPU speed in MHz: 598.5"},
        {"a decimal comma, kept as written",
         {QStringLiteral("66,5"),
          QStringLiteral("66,5Mhz bus will run at the following speeds with the corresponding multipliers "
                         "(select multiplier):"),
          {QStringLiteral("1/2 = 33"), QStringLiteral("1/3 = 22"), QStringLiteral("1/4 = 17"),
           QStringLiteral("1/1 = 66"), QStringLiteral("2/3 = 44"), QStringLiteral("1/2 = 33")},
          QStringLiteral("7,5"),
          QStringLiteral("498,75")},
         "66,5Mhz bus will run at the following speeds with the corresponding multipliers (select "
         "multiplier):\n"
         "PCI 1/2 = 33\nPCI 1/3 = 22\nPCI 1/4 = 17\nAGP 1/1 = 66\nAGP 2/3 = 44\nAGP 1/2 = 33\n"
         "CPU x7,5 = 498,75 Mhz\n",
         "66,5 megahertz bus. PCI bus at 1/2: 33. PCI bus at 1/3: 22. PCI bus at 1/4: 17. AGP bus at 1/1: "
         "66. "
         "AGP bus at 2/3: 44. AGP bus at 1/2: 33. CPU speed in MHz: 498,75"},
        {"an overflow after three dividers: the AGP lines are missing, not shifted",
         {QStringLiteral("60000"),
          QStringLiteral("60000Mhz bus will run at the following speeds with the corresponding multipliers "
                         "(select multiplier):"),
          {QStringLiteral("1/2 = 30000"), QStringLiteral("1/3 = 19800"), QStringLiteral("1/4 = 15000")},
          QStringLiteral("3"),
          QStringLiteral("180000")},
         "60000Mhz bus will run at the following speeds with the corresponding multipliers (select "
         "multiplier):\nPCI 1/2 = 30000\nPCI 1/3 = 19800\nPCI 1/4 = 15000\nCPU x3 = 180000 Mhz\n",
         "60000 megahertz bus. PCI bus at 1/2: 30000. PCI bus at 1/3: 19800. PCI bus at 1/4: 15000. "
         "CPU speed in MHz: 180000"},
        {"an overflow at the first divider",
         {QStringLiteral("9e9"),
          QStringLiteral("9000000000Mhz bus will run at the following speeds with the corresponding "
                         "multipliers (select multiplier):"),
          {},
          {},
          {}},
         "9000000000Mhz bus will run at the following speeds with the corresponding multipliers (select "
         "multiplier):\n",
         "9e9 megahertz bus"},
    };
    for (const auto& c : cases) {
        // Reports the row's description with a failure, as the loop's expectations look alike for
        // each row.
        SCOPED_TRACE(c.what);
        // Compared as std::string, so a failure prints readable text.
        EXPECT_EQ(ui::ResultLines(c.results).toStdString(), c.lines);
        EXPECT_EQ(ui::CalculationSpoken(c.results).toStdString(), c.spoken);
    }
}

// The phrases are short because they report one change, not the whole calculation.
TEST(ResultsTest, ChoiceAndStepAreSpokenWithTheirUnit) {
    EXPECT_EQ(ui::ChoiceSpoken(QStringLiteral("4.5"), QStringLiteral("598.5")).toStdString(),
              "4.5, CPU 598.5 megahertz");
    // The comma inside each number must survive next to the comma that separates the two parts.
    EXPECT_EQ(ui::ChoiceSpoken(QStringLiteral("3,5"), QStringLiteral("465,5")).toStdString(),
              "3,5, CPU 465,5 megahertz");
    // A step names only the new bus speed, with no dividers or CPU speed.
    EXPECT_EQ(ui::StepSpoken(QStringLiteral("134")).toStdString(), "Bus speed 134 megahertz");
}
