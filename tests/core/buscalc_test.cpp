/*
 * Checks the bus arithmetic on plain strings: divider figures, stepping, the heading, the
 * multiplier list and the CPU speed. Bus text is read leniently, so anything without a leading
 * number counts as 0, while a multiplier must be a complete number in the given separator. Divider
 * results arrive one at a time through a callback, and an overflow ends the run with an exception
 * after the earlier ones were delivered. The last test feeds long, odd and random texts through
 * the same functions to show that no other exception escapes.
 */
#include "core/buscalc.h"
#include "core/numbertext.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using core::BusHeading;
using core::CpuSpeedText;
using core::DividerResults;
using core::MultiplierItems;
using core::Step;
using core::StepBus;

namespace {

// Expected right after the bus figure, without a space.
const std::string heading =
    "Mhz bus will run at the following speeds with the corresponding multipliers (select multiplier):";

// Builds the caption from the three parts of a result, so one string comparison covers the bus
// name, the ratio and the figure.
std::string Caption(const core::DividerResult& result) {
    return std::string(result.bus) + " " + std::string(result.ratio) + " = " + result.figure;
}

// Returns the captions in the order the callback received them. When DividerResults throws, the
// vector is lost with the exception, so a test that needs the partial list must collect it itself.
std::vector<std::string> Dividers(std::string_view bus, std::string_view decimal = ".") {
    std::vector<std::string> captions;
    DividerResults(bus, decimal,
                   [&](const core::DividerResult& result) { captions.push_back(Caption(result)); });
    return captions;
}

// The parameters follow the order of delivery, three PCI dividers and then three AGP ones. Vectors
// are compared element by element, so a changed order fails as well as a changed figure.
std::vector<std::string> Captions(int pci2, int pci3, int pci4, int agp1, int agp23, int agp2) {
    return {"PCI 1/2 = " + std::to_string(pci2),  "PCI 1/3 = " + std::to_string(pci3),
            "PCI 1/4 = " + std::to_string(pci4),  "AGP 1/1 = " + std::to_string(agp1),
            "AGP 2/3 = " + std::to_string(agp23), "AGP 1/2 = " + std::to_string(agp2)};
}

} // namespace

// The factor for a third is 0.33, which matters at 50: 50 x 0.33 = 16.5 goes to the even 16, where
// an exact third, 16.67, would give 17. Other ties are 66 x 0.25 = 16.5 to 16, 133 x 0.5 = 66.5 to
// 66 and -99 x 0.5 = -49.5 to -50.
TEST(DividerResults, RoundsEachDividerHalfToEven) {
    const struct {
        const char* bus;
        std::vector<std::string> expected;
    } cases[] = {
        {"66", Captions(33, 22, 16, 66, 44, 33)},
        {"100", Captions(50, 33, 25, 100, 66, 50)},
        {"133", Captions(66, 44, 33, 133, 88, 66)},
        {"50", Captions(25, 16, 12, 50, 33, 25)},
        {"abc", Captions(0, 0, 0, 0, 0, 0)},
        {"6.5", Captions(3, 2, 2, 6, 4, 3)},
        {"-99", Captions(-50, -33, -25, -99, -65, -50)},
    };
    // The separator must make no difference here: bus text takes a period in both cases and the
    // figures are whole numbers.
    for (const auto& c : cases)
        for (const char* decimal : {".", ","})
            EXPECT_EQ(c.expected, Dividers(c.bus, decimal)) << c.bus << " with " << decimal;
}

// Figures must fit in 16 signed bits after rounding. 65535 fails at once, since half of it is
// 32767.5, which rounds to 32768. 40000 delivers 20000, 13200 and 10000 and then fails at AGP 1/1,
// and nothing after the failing divider is tried, although AGP 2/3 and 1/2 of 40000 would fit.
TEST(DividerResults, KeepsTheCaptionsMadeBeforeAnOverflow) {
    const struct {
        const char* bus;
        std::vector<std::string> delivered;
    } cases[] = {
        {"9e9", {}},
        {"-70000", {}},
        {"65535", {}},
        {"40000", {"PCI 1/2 = 20000", "PCI 1/3 = 13200", "PCI 1/4 = 10000"}},
        {"32768", {"PCI 1/2 = 16384", "PCI 1/3 = 10813", "PCI 1/4 = 8192"}},
    };
    for (const auto& c : cases) {
        // Declared outside the throwing call, so the captions collected before the exception can
        // still be compared.
        std::vector<std::string> captions;
        EXPECT_THROW(
            DividerResults(c.bus, ".", [&](const core::DividerResult& r) { captions.push_back(Caption(r)); }),
            core::OverflowError)
            << c.bus;
        EXPECT_EQ(c.delivered, captions) << c.bus;
    }
    // The largest whole bus that passes all six: 32767 x 0.5 = 16383.5 rounds up to the even
    // 16384, and AGP 1/1 sits exactly on the limit.
    EXPECT_EQ(Captions(16384, 10813, 8192, 32767, 21626, 16384), Dividers("32767"));
}

// The bounds are compared for equality, not as a range: 999 refuses to go up, but 1000 goes on to
// 1001, and 65 goes down to 64. Because 999.5 never equals 999, it steps past the bound to 1000.5.
TEST(StepBus, StepsByOneAndStopsOnlyExactlyAtTheBounds) {
    const struct {
        const char* bus;
        Step step;
        const char* decimal;
        // Empty means the step is refused. The comparison uses the value read, not the text, so "
        // 9 9 9", "999x" and "&H3E7" all stop as 999, and "66,5" stops as 66 because reading ends
        // at the comma.
        std::optional<std::string> expected;
    } cases[] = {
        {"999", Step::Up, ".", std::nullopt},
        {"66", Step::Down, ".", std::nullopt},
        {"998", Step::Up, ".", "999"},
        {"67", Step::Down, ".", "66"},
        {"66", Step::Up, ".", "67"},
        {"999", Step::Down, ".", "998"},
        {"65", Step::Down, ".", "64"},
        {"1000", Step::Up, ".", "1001"},
        {"66.5", Step::Down, ".", "65.5"},
        {"66.5", Step::Down, ",", "65,5"},
        {"999.5", Step::Up, ".", "1000.5"},
        {" 9 9 9", Step::Up, ".", std::nullopt},
        {"999x", Step::Up, ".", std::nullopt},
        {"&H3E7", Step::Up, ".", std::nullopt},
        {"66,5", Step::Down, ",", std::nullopt},
        {"7,5", Step::Up, ",", "8"},
        {"abc", Step::Up, ".", "1"},
        {"", Step::Down, ".", "-1"},
        {"-99", Step::Down, ".", "-100"},
        {"1e3", Step::Up, ".", "1001"},
        {"9e9", Step::Up, ".", "9000000001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, StepBus(c.bus, c.step, c.decimal))
            << c.bus << (c.step == Step::Up ? " up" : " down") << " with " << c.decimal;
}

// The figure is the bus value as read and written anew, never the text as typed.
TEST(BusHeading, PutsTheBusValueBeforeTheFixedText) {
    // The separator affects the writing alone: 6.5 is read with a period in both rows and comes
    // out as 6.5 or 6,5.
    const struct {
        const char* bus;
        const char* decimal;
        const char* figure;
    } cases[] = {
        {"133", ".", "133"}, {"abc", ".", "0"},    {" 1 2", ",", "12"}, {"6.5", ".", "6.5"},
        {"6.5", ",", "6,5"}, {"1e3", ".", "1000"}, {"&H9", ".", "9"},   {"9e9", ".", "9000000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.figure, core::BusFigure(c.bus, c.decimal)) << c.bus;
        EXPECT_EQ(c.figure + heading, BusHeading(c.bus, c.decimal)) << c.bus;
    }
}

// Seventeen items, from 3 to 11 in steps of 0.5. Whole ones carry no fraction, so the list shows 4
// and not 4.0.
TEST(MultiplierItems, ListsThreeToElevenInHalfSteps) {
    const std::vector<std::string> dot{"3",   "3.5", "4",   "4.5", "5",   "5.5", "6",    "6.5", "7",
                                       "7.5", "8",   "8.5", "9",   "9.5", "10",  "10.5", "11"};
    const std::vector<std::string> comma{"3",   "3,5", "4",   "4,5", "5",   "5,5", "6",    "6,5", "7",
                                         "7,5", "8",   "8,5", "9",   "9,5", "10",  "10,5", "11"};
    EXPECT_EQ(dot, MultiplierItems("."));
    EXPECT_EQ(comma, MultiplierItems(","));
}

// The product is not held to the 16-bit range of the dividers, so 9e9 x 11 gives 99000000000. The
// bus keeps its period even where the multiplier has a comma: 6.5 x 3,5 = 22,75.
TEST(CpuSpeedText, MultipliesTheBusByTheChosenItem) {
    const struct {
        const char* bus;
        const char* multiplier;
        const char* decimal;
        const char* expected;
    } cases[] = {
        {"133", "4.5", ".", "598.5"}, {"133", "4,5", ",", "598,5"}, {"134", "4.5", ".", "603"},
        {"66", "7.5", ".", "495"},    {"66", "7,5", ",", "495"},    {"100", "3.5", ".", "350"},
        {"abc", "11", ".", "0"},      {"6.5", "3,5", ",", "22,75"}, {"9e9", "11", ".", "99000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CpuSpeedText(c.bus, c.multiplier, c.decimal)) << c.bus << " x " << c.multiplier;

    // Each item offered in a locale must be readable as a multiplier in that same locale, or
    // choosing it would throw.
    for (const char* decimal : {".", ","})
        for (const std::string& item : MultiplierItems(decimal))
            EXPECT_NO_THROW(CpuSpeedText("133", item, decimal)) << item;

    // A multiplier with the other separator is refused rather than cut short at it, and so is an
    // empty one. Callers with no multiplier chosen must not call this.
    EXPECT_THROW(CpuSpeedText("133", "4.5", ","), core::ConversionError);
    EXPECT_THROW(CpuSpeedText("133", "4,5", "."), core::ConversionError);
    EXPECT_THROW(CpuSpeedText("133", "", "."), core::ConversionError);
}

// Whatever lands in the bus field, the calculator answers or raises only the divider overflow.
TEST(BusCalculator, HandlesAnyBusText) {
    // The NUL text is built with an explicit length, since a plain literal would end at its first
    // NUL. The last literal is split because the hex escape would otherwise take in the digits 4
    // and 2.
    std::vector<std::string> texts{std::string(5000, '9'),
                                   "1e" + std::string(5000, '9'),
                                   "0." + std::string(5000, '0') + "1",
                                   "&H" + std::string(100, 'F'),
                                   "1e400",
                                   "-1e400",
                                   std::string("\0\0\0", 3),
                                   "\xFF\xFE",
                                   "\xE2\x80\xAE"
                                   "42"};
    const std::string alphabet = "0123456789+-.,eEdD&HhOo \t\n\r\x01\x7F\x80\xFF";
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(11);
    for (int i = 0; i < 2000; ++i) {
        std::string text(random() % 16, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    for (const std::string& bus : texts) {
        for (const char* decimal : {".", ","}) {
            EXPECT_NO_THROW(StepBus(bus, Step::Up, decimal));
            EXPECT_NO_THROW(StepBus(bus, Step::Down, decimal));
            EXPECT_NO_THROW(BusHeading(bus, decimal));
            // The multiplier has to match the separator, or the ConversionError it causes would
            // hide what the bus text does. Comparing with a std::string compares the characters,
            // not the pointers.
            EXPECT_NO_THROW(CpuSpeedText(bus, decimal == std::string(".") ? "10.5" : "10,5", decimal));
            // An overflow is an accepted outcome for dividers; any other exception leaves the try
            // block and fails the test.
            try {
                Dividers(bus, decimal);
            } catch (const core::OverflowError&) {
            }
        }
    }
}
