#include "ui/spoken.h"

#include <gtest/gtest.h>

// What a screen reader is told after a calculation, from the bus text as typed: the bus figure in it is the
// one the heading shows, never the text as typed.
TEST(SpokenTest, CalculationSaysWhatTheWindowShows) {
    const struct {
        const char* bus;
        const char* multiplier;
        const char* decimal;
        const char* spoken;
    } cases[] = {
        {"133", "", ".",
         "133 megahertz bus. PCI bus at 1/2: 66. PCI bus at 1/3: 44. PCI bus at 1/4: 33. AGP bus at 1/1: "
         "133. "
         "AGP bus at 2/3: 88. AGP bus at 1/2: 66"},
        {"133", "4.5", ".",
         "133 megahertz bus. PCI bus at 1/2: 66. PCI bus at 1/3: 44. PCI bus at 1/4: 33. AGP bus at 1/1: "
         "133. "
         "AGP bus at 2/3: 88. AGP bus at 1/2: 66. CPU speed in MHz: 598.5"},
        // The field reads a period; the results are written with the user's comma.
        {"66.5", "7,5", ",",
         "66,5 megahertz bus. PCI bus at 1/2: 33. PCI bus at 1/3: 22. PCI bus at 1/4: 17. AGP bus at 1/1: "
         "66. "
         "AGP bus at 2/3: 44. AGP bus at 1/2: 33. CPU speed in MHz: 498,75"},
        {"1e3", "", ".",
         "1000 megahertz bus. PCI bus at 1/2: 500. PCI bus at 1/3: 330. PCI bus at 1/4: 250. AGP bus at 1/1: "
         "1000. AGP bus at 2/3: 660. AGP bus at 1/2: 500"},
        {"&H9", "", ".",
         "9 megahertz bus. PCI bus at 1/2: 4. PCI bus at 1/3: 3. PCI bus at 1/4: 2. AGP bus at 1/1: 9. "
         "AGP bus at 2/3: 6. AGP bus at 1/2: 4"},
        {"abc", "", ".",
         "0 megahertz bus. PCI bus at 1/2: 0. PCI bus at 1/3: 0. PCI bus at 1/4: 0. AGP bus at 1/1: 0. "
         "AGP bus at 2/3: 0. AGP bus at 1/2: 0"},
        // An overflow after three dividers: the AGP lines are missing, not shifted.
        {"60000", "3", ".",
         "60000 megahertz bus. PCI bus at 1/2: 30000. PCI bus at 1/3: 19800. PCI bus at 1/4: 15000. "
         "CPU speed in MHz: 180000"},
        {"9e9", "", ".", "9000000000 megahertz bus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bus) + " x " + c.multiplier);
        const cli::Results results =
            cli::CalculateResults(QString::fromUtf8(c.bus), QString::fromUtf8(c.multiplier), c.decimal);
        EXPECT_EQ(ui::CalculationSpoken(results).toStdString(), c.spoken);
    }
}

TEST(SpokenTest, ChoiceAndStepAreSpokenWithTheirUnit) {
    EXPECT_EQ(ui::ChoiceSpoken(QStringLiteral("4.5"), QStringLiteral("598.5")).toStdString(),
              "4.5, CPU 598.5 megahertz");
    EXPECT_EQ(ui::ChoiceSpoken(QStringLiteral("3,5"), QStringLiteral("465,5")).toStdString(),
              "3,5, CPU 465,5 megahertz");
    EXPECT_EQ(ui::StepSpoken(QStringLiteral("134")).toStdString(), "Bus speed 134 megahertz");
}
