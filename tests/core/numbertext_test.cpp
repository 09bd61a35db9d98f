/*
 * Checks how numbers are read from text and written back, and how they are rounded to 16 bits.
 * LeadingNumber takes whatever number a text starts with and gives 0 if there is none, whereas
 * LocaleNumber accepts a complete number in one locale or throws. NumberText writes with a chosen
 * separator, and its output must be readable by LocaleNumber. Tables fix the edge cases, and
 * random texts are then compared bit for bit with the readers in the plain namespace. The last
 * test repeats a few conversions under a German C locale.
 */
#include "core/numbertext.h"
#include "plainreading.h"

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

using core::ConversionError;
using core::LeadingNumber;
using core::LocaleNumber;
using core::NumberText;
using core::OverflowError;
using core::RoundToInt16;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Doubles compared bit for bit, so that a result one unit in the last place off fails.
void ExpectSameDouble(double expected, double actual, const std::string& what) {
    // NaN has many bit patterns, so any NaN matches any other.
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what;
        return;
    }
    // Both zeros are turned into +0.0 before the bits are compared, so a reader may return -0.0
    // for "-1e-400" where the table says 0. All other values must match exactly.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(expected == 0 ? 0.0 : expected),
              std::bit_cast<std::uint64_t>(actual == 0 ? 0.0 : actual))
        << what << ": expected " << expected << ", got " << actual;
}

std::string Repeat(char c, std::size_t n) {
    return std::string(n, c);
}

} // namespace

TEST(LeadingNumber, ReadsTheLeadingNumberOfAnyText) {
    // Spaces, tabs and line feeds are skipped even inside a number, so " 1 2" is 12, but a
    // carriage return ends it: "1\r2" is 1. An exponent without digits is dropped, as in "1e+",
    // and D works like E. Hex and octal keep their low 32 bits as a signed number: &H1FFFFFFFF
    // gives -1, while &HFFFF stays 65535.
    const struct {
        std::string text;
        // Too large gives infinity and too small gives 0, without an exception. Digits and
        // exponent must be weighed together: 1 with 500 zeros and e-450 is 1e50, although the
        // digits alone exceed a double, and 500 zeros after the point, then 1e400, is 1e-101. The
        // two rows near 2.47e-324 lie on either side of half the smallest double, so one rounds up
        // to it and the other to 0.
        double expected;
    } cases[] = {
        {"", 0},
        {"66", 66},
        {"6.5", 6.5},
        {"1e3", 1000},
        {"7,5", 7},
        {"abc", 0},
        {"-12x", -12},
        {" 1 2", 12},
        {"\t1\n2", 12},
        {"1 e 3", 1000},
        {"& H 1F", 31},
        {"1\r2", 1},
        {"+5", 5},
        {"-", 0},
        {"+", 0},
        {".", 0},
        {"-.", 0},
        {"0x1F", 0},
        {"inf", 0},
        {"nan", 0},
        {"Infinity", 0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"5.", 5},
        {"1.2.3", 1.2},
        {"1D3", 1000},
        {"1d-2", 0.01},
        {"2E+2", 200},
        {"1e", 1},
        {"1e+", 1},
        {"1e-x", 1},
        {"1ee3", 1},
        {"1.5E1.5", 15},
        {"9e9", 9e9},
        {"12\xC3\xA9", 12},
        {"\x01"
         "5",
         0},
        {"\xD9\xA1\xD9\xA2", 0},
        {"&H1F", 31},
        {"&hff", 255},
        {"&O17", 15},
        {"&o8", 0},
        {"&O78", 7},
        {"&H", 0},
        {"&HG", 0},
        {"&", 0},
        {"&H8000", 32768},
        {"&HFFFF", 65535},
        {"&HFFFFFFFF", -1},
        {"&H80000000", -2147483648.0},
        {"&H1FFFFFFFF", -1},
        {"&O37777777777", -1},
        {"-&H10", 0},
        {"0.1", 0.1},
        {"9007199254740993", 9007199254740992.0},
        {"2.2250738585072011e-308", 2.2250738585072011e-308},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0},
        {"-1e-400", 0},
        {"1" + Repeat('0', 500), inf},
        {"1" + Repeat('0', 500) + "e-450", 1e50},
        {"1" + Repeat('0', 500) + "e-100", inf},
        {"0." + Repeat('0', 500) + "1", 0},
        {"0." + Repeat('0', 500) + "1e400", 1e-101},
        {"0." + Repeat('3', 3000), 1.0 / 3},
        {"1e" + Repeat('9', 3000), inf},
        {"1e-" + Repeat('9', 3000), 0},
        {"&H" + Repeat('F', 100), -1},
        {"1.5e400", inf},
        {"2.5e-400", 0},
        {"-1.5e400", -inf},
        {"6.926D6265", inf},
        {"23.7E-7723", 0},
        {"1.1 E671", inf},
        {"1 . 5 e 4 0 0", inf},
        {"0.000e400", 0},
        {"0.0001e-330", 0},
        {"000.00012e310", 1.2e306},
        {".5e309", inf},
        {"-.5d-330", 0},
        {"0012.5e307", 1.25e308},
        {"99.9e307", inf},
        {"1.7976931348623158e308", std::numeric_limits<double>::max()},
        {"1.7976931348623159e308", inf},
        {"3e-324", std::numeric_limits<double>::denorm_min()},
        {"2.4703282292062328e-324", std::numeric_limits<double>::denorm_min()},
        {"2.4703282292062327e-324", 0},
        {"12.5" + Repeat('0', 400) + "e-730", 0},
        {"0." + Repeat('0', 400) + "15e60", 0},
        {"1." + Repeat('9', 400) + "e308", inf},
        {"0.1e" + Repeat('0', 300) + "310", inf},
    };
    // The label is cut to 40 characters because some of the texts run to thousands.
    for (const auto& c : cases)
        ExpectSameDouble(c.expected, LeadingNumber(c.text), '"' + c.text.substr(0, 40) + '"');
}

// Texts built from the pieces a bus text is made of, most of them with exponents far past the range of a
// double, read both by LeadingNumber and by the C library.
TEST(LeadingNumber, AgreesWithTheCLibraryOnRandomTexts) {
    // The fixed seed lets a failing text come back on the next run.
    std::mt19937 random(1066);
    // Gives a number from 0 to n - 1. n must not be 0, since the remainder would be undefined.
    auto pick = [&](std::size_t n) {
        return static_cast<std::size_t>(random() % n);
    };
    auto digits = [&](std::size_t n) {
        std::string d;
        for (std::size_t k = 0; k < n; ++k)
            d += static_cast<char>('0' + pick(10));
        return d;
    };
    // Includes marks that are skipped, marks that end a number and the radix prefixes, so that
    // numbers are broken off or joined at odd places.
    const std::string marks[] = {"+", "-", ".", "e", "E", "d", "D", " ", "\t", "\n", "x", "&H", "&o"};
    for (int i = 0; i < 100000; ++i) {
        std::string text;
        const std::size_t parts = 1 + pick(7);
        for (std::size_t p = 0; p < parts; ++p) {
            // Marks, zero-led digits and plain digits each come up one time in five. The values 3
            // and 4 both fall to the default, so exponents come up two times in five.
            switch (pick(5)) {
            case 0:
                text += marks[pick(std::size(marks))];
                break;
            case 1:
                // One time in four there may be up to 399 leading zeros. After a point these shift
                // the value far down, which a later exponent can undo.
                text += Repeat('0', pick(4) ? pick(3) : pick(400)) + digits(1 + pick(4));
                break;
            case 2:
                // Mostly 1 to 20 digits, some beyond what a double can hold and so in need of
                // correct rounding; one time in eight up to 400, which can pass the range with no
                // exponent at all.
                text += digits(1 + (pick(8) ? pick(20) : pick(400)));
                break;
            default: {
                // An exponent: usually far past the range, sometimes with blanks or a sign in it.
                text += "eEdD"[pick(4)];
                if (pick(2))
                    text += pick(2) ? '-' : '+';
                if (!pick(6))
                    text += ' ';
                // Half the exponents lie between 290 and 349, around the limits of a double near
                // 1e308 and 1e-324, where a few digits more or less decide between a number,
                // infinity and 0. The rest go up to 99999.
                text += std::to_string(pick(2) ? 290 + pick(60) : pick(100000));
                // Sometimes the exponent itself grows by up to 29 digits, too long for any integer
                // type to hold.
                if (!pick(20))
                    text += digits(pick(30));
            }
            }
        }
        ExpectSameDouble(plain::LeadingNumber(text), LeadingNumber(text), "\"" + text.substr(0, 60) + "\"");
        // Stops at the first mismatch, since EXPECT alone would go on and could print a message
        // for each of the remaining texts.
        if (HasFailure())
            break;
    }
}

TEST(LeadingNumber, SurvivesArbitraryBytes) {
    // The NUL is added as a character because inside the literal it would end the string. Here NUL
    // and high bytes can fall anywhere, even in the middle of a number.
    const std::string alphabet = std::string("0123456789+-.,eEdD&HhOo \t\n\r\x01\x7F\x80\xFF xyz") + '\0';
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        std::string text(random() % 24, ' ');
        for (char& c : text)
            c = alphabet[random() % alphabet.size()];
        const double value = LeadingNumber(text);
        // Needed beside the comparison below, which would accept NaN if both readers returned it.
        EXPECT_FALSE(std::isnan(value)) << text;
        ExpectSameDouble(plain::LeadingNumber(text), value, "\"" + text + "\"");
    }
}

TEST(NumberText, WritesFifteenDigitsWithTheGivenSeparator) {
    // Values are rounded to 15 significant digits first and the form is chosen afterwards:
    // 999999999999999.9 becomes 1E+15, while 999999999999999 stays in plain digits. Below 0.0001
    // the exponent form returns, with a sign and at least two digits, as in 1E-05. Trailing zeros
    // go, so 0.1 + 0.2 gives 0.3, and -0.0 loses its sign.
    const struct {
        double value;
        // The two columns differ in the separator alone; exponents, Infinity and NaN are the same
        // in both.
        const char* dot;
        const char* comma;
    } cases[] = {
        {198, "198", "198"},
        {-1, "-1", "-1"},
        {1000, "1000", "1000"},
        {3, "3", "3"},
        {4.0, "4", "4"},
        {0, "0", "0"},
        {-0.0, "0", "0"},
        {0.5, "0.5", "0,5"},
        {3.5, "3.5", "3,5"},
        {7.5, "7.5", "7,5"},
        {-2.5, "-2.5", "-2,5"},
        {0.1 + 0.2, "0.3", "0,3"},
        {1.0 / 3, "0.333333333333333", "0,333333333333333"},
        {2.0 / 3, "0.666666666666667", "0,666666666666667"},
        {133 * 4.5, "598.5", "598,5"},
        {2.9999999999999996, "3", "3"},
        {123456789012345.6, "123456789012346", "123456789012346"},
        {999999999999999, "999999999999999", "999999999999999"},
        {-999999999999999, "-999999999999999", "-999999999999999"},
        {999999999999999.9, "1E+15", "1E+15"},
        {1e15, "1E+15", "1E+15"},
        {1.5e20, "1.5E+20", "1,5E+20"},
        {-1.5e20, "-1.5E+20", "-1,5E+20"},
        {1e100, "1E+100", "1E+100"},
        {std::numeric_limits<double>::max(), "1.79769313486232E+308", "1,79769313486232E+308"},
        {0.0001, "0.0001", "0,0001"},
        {0.000123, "0.000123", "0,000123"},
        {0.00001, "1E-05", "1E-05"},
        {1.5e-7, "1.5E-07", "1,5E-07"},
        {5e-324, "4.94065645841247E-324", "4,94065645841247E-324"},
        {inf, "Infinity", "Infinity"},
        {-inf, "-Infinity", "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN", "NaN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.dot, NumberText(c.value, ".")) << c.value;
        EXPECT_EQ(c.comma, NumberText(c.value, ",")) << c.value;
    }
}

// LeadingNumber knows only the period, so 7,5 reads back as 7. Text meant for the bus field must
// therefore be written with a period, whatever the user's locale.
TEST(NumberText, CommaTextLosesItsFractionWhenReadAsBusText) {
    EXPECT_EQ("7,5", NumberText(7.5, ","));
    EXPECT_EQ(7, LeadingNumber(NumberText(7.5, ",")));
    EXPECT_EQ(7.5, LeadingNumber(NumberText(7.5, ".")));
}

TEST(LocaleNumber, AcceptsOnlyACompleteNumberInTheLocale) {
    // Spaces are allowed around the number but not inside it. Infinity is accepted as a word
    // because NumberText writes it, and a value out of range gives infinity or 0 rather than an
    // exception.
    const struct {
        const char* text;
        const char* decimal;
        double expected;
    } valid[] = {
        {"1", ".", 1},
        {" 1 ", ".", 1},
        {"   -2.5  ", ".", -2.5},
        {"-2,5", ",", -2.5},
        {"+3", ".", 3},
        {"3.5", ".", 3.5},
        {"3,5", ",", 3.5},
        {"0,0001", ",", 0.0001},
        {".5", ".", 0.5},
        {"5.", ".", 5},
        {"1E+15", ".", 1e15},
        {"1,5E-07", ",", 1.5e-7},
        {"1e3", ".", 1000},
        {"007", ".", 7},
        {"1E+999", ".", inf},
        {"Infinity", ",", inf},
        {"-Infinity", ".", -inf},
        {"1.5E+400", ".", inf},
        {"2,5e-400", ",", 0},
        {" -1,5E+400 ", ",", -inf},
        {"0.000e400", ".", 0},
        {"23.7E-7723", ".", 0},
        {"6,926E6265", ",", inf},
    };
    for (const auto& c : valid)
        ExpectSameDouble(c.expected, LocaleNumber(c.text, c.decimal),
                         std::string(c.text) + " with " + c.decimal);

    // Much of what LeadingNumber lets pass is refused here: inner blanks, tabs, line ends, D
    // exponents, &H and trailing letters. The other locale's separator is not taken for a
    // thousands mark, so 1.000 with a comma locale throws instead of giving 1 or 1000.
    const struct {
        const char* text;
        const char* decimal;
    } invalid[] = {
        {"", "."},
        {"   ", "."},
        {"abc", "."},
        {"1x", "."},
        {"1 2", "."},
        {"1,5", "."},
        {"3.5", ","},
        {"1e", "."},
        {"1E+", "."},
        {"\t1", "."},
        {"1\n", "."},
        {"1\r", "."},
        {"--1", "."},
        {"1.000", ","},
        {"1,000", "."},
        {"+", "."},
        {"-", "."},
        {".", "."},
        {",", ","},
        {"0x10", "."},
        {"inf", "."},
        {"nan", "."},
        {"&H1", "."},
        {"1D3", "."},
        {"- 1", "."},
        {"1.5.", "."},
        {"E5", "."},
        {"\xC2\xA0"
         "1",
         "."},
    };
    for (const auto& c : invalid)
        EXPECT_THROW(LocaleNumber(c.text, c.decimal), ConversionError)
            << '"' << c.text << "\" with " << c.decimal;
}

// Strict texts in either locale, many of them past the range of a double, read by LocaleNumber and by the
// C library.
TEST(LocaleNumber, AgreesWithTheCLibraryOnRandomTexts) {
    std::mt19937 random(1815);
    auto pick = [&](std::size_t n) {
        return static_cast<std::size_t>(random() % n);
    };
    // One time in three up to 299 zeros come first. In a fraction they lower the value by that
    // many powers of ten; in the whole part they must change nothing.
    auto digits = [&](std::size_t n) {
        std::string d = Repeat('0', pick(3) ? 0 : pick(300));
        for (std::size_t k = 0; k < n; ++k)
            d += static_cast<char>('0' + pick(10));
        return d;
    };
    for (int i = 0; i < 50000; ++i) {
        const std::string decimal = pick(2) ? "." : ",";
        std::string sign = pick(3) ? "" : pick(2) ? "-" : "+";
        std::string whole = pick(4) ? digits(pick(6)) : "";
        std::string fraction = pick(2) ? digits(pick(8)) : "";
        // Without a digit on either side the text would be no number and LocaleNumber would throw,
        // so one digit is put in.
        if (whole.empty() && fraction.empty())
            whole = "7";
        std::string exponent;
        if (pick(4)) {
            exponent = pick(2) ? "E" : "e";
            exponent += pick(3) ? "" : pick(2) ? "-" : "+";
            // Two times in three the exponent lies between 300 and 329, close to both limits of
            // the range; otherwise it goes up to 9999.
            exponent += std::to_string(pick(3) ? 300 + pick(30) : pick(10000));
        }
        // A fraction requires the separator. Without one it is still added one time in four, to
        // cover forms such as "5.".
        const bool point = !fraction.empty() || !pick(4);
        const std::string text = Repeat(' ', pick(3)) + sign + whole + (point ? decimal : "") + fraction +
                                 exponent + Repeat(' ', pick(3));
        // The same number with a period and no outer spaces, so the reference reader needs no
        // knowledge of the locale.
        const std::string run = sign + whole + (point ? "." : "") + fraction + exponent;
        ExpectSameDouble(plain::Strtod(run), LocaleNumber(text, decimal), "\"" + text.substr(0, 60) + "\"");
        if (HasFailure())
            break;
    }
}

TEST(LocaleNumber, ReadsBackEveryNumberText) {
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> everyday(-2000, 2000);
    for (const char* decimal : {".", ","}) {
        for (int i = 0; i < 20000; ++i) {
            // Odd rounds take values of everyday size, even rounds any 64-bit pattern, which can
            // be tiny, huge, infinite or NaN.
            const double value = i % 2 ? everyday(random) : std::bit_cast<double>(random());
            const std::string text = NumberText(value, decimal);
            const double back = LocaleNumber(text, decimal);
            // Texts are compared, not values, because 15 digits do not identify every double; 17
            // may be needed.
            EXPECT_EQ(text, NumberText(back, decimal)) << value;
            // NaN and the infinities are left out because their difference is NaN, which would
            // fail any comparison.
            if (!std::isnan(value) && std::abs(value) < std::numeric_limits<double>::max()) {
                // Rounding to 15 digits moves a value by at most 5 parts in 1e15, which leaves
                // room below this limit.
                EXPECT_LE(std::abs(back - value), std::abs(value) * 1e-14) << text;
            }
        }
        // Quarters are exact in binary and need at most five digits here, as in 999.75, so they
        // must come back exactly equal.
        for (double m = 0; m < 1000; m += 0.25)
            EXPECT_EQ(m, LocaleNumber(NumberText(m, decimal), decimal));
    }
}

TEST(RoundToInt16, RoundsHalvesToEvenWithinTheRange) {
    // Confirms that both products are exactly 16.5 as doubles. If either were slightly off, its
    // row below would no longer test a tie.
    EXPECT_EQ(16.5, 0.33 * 50);
    EXPECT_EQ(16.5, 0.25 * 66);
    // The range is judged after rounding, so 32767.4 still fits, and -32768.5 does too because its
    // tie goes to the even -32768.
    const struct {
        double value;
        int expected;
    } cases[] = {
        {16.5, 16},      {17.5, 18},      {66.5, 66},       {-2.5, -2},       {12.5, 12},
        {0.33 * 50, 16}, {0.25 * 66, 16}, {16.49, 16},      {16.51, 17},      {-0.5, 0},
        {0, 0},          {32767, 32767},  {32767.4, 32767}, {-32768, -32768}, {-32768.5, -32768},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, RoundToInt16(c.value)) << c.value;

    // 32767.5 ties to the even 32768 and is out, as is -32768.51, which rounds to -32769. NaN and
    // the infinities must throw as well, since they have no integer value.
    for (double value : {32767.5, 32768.0, -32768.51, -32769.0, 9e9 * 0.5, -9e9, inf, -inf,
                         std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(RoundToInt16(value), OverflowError) << value;
}

// The application switches the C library to the user's locale at start-up; a German one must not leak
// into the number texts.
TEST(NumberText, IgnoresTheCLibraryLocale) {
    // Copied into a string because the next setlocale call may overwrite the text the returned
    // pointer leads to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // A null result means the locale is not available and nothing was changed, so leaving the test
    // here needs no restoring.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        // The full check makes the locale (scripts/deps.sh --test), so there it must be found.
        if (const char* full = std::getenv("OSTREL_FULL_CHECK"); full && std::string(full) == "1")
            FAIL() << "the German locale de_DE.UTF-8 is missing; scripts/deps.sh --test makes it";
        GTEST_SKIP() << "German locale not installed (scripts/deps.sh --test makes it)";
    }
    // The three results are taken while the German locale is active, where the C library would
    // write 3,5 and stop reading 6.5 at the period.
    const std::string text = NumberText(3.5, ".");
    const double leading = LeadingNumber("6.5");
    const double strict = LocaleNumber("2.25", ".");
    // Restored before the checks, so neither they nor later tests in this process run under the
    // German locale.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ("3.5", text);
    EXPECT_EQ(6.5, leading);
    EXPECT_EQ(2.25, strict);
}
