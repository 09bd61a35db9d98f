#include "core/numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace core {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

std::size_t SkipDigits(std::string_view s, std::size_t i) {
    while (i < s.size() && IsDigit(s[i]))
        ++i;
    return i;
}

// Which way a decimal run that does not fit a double leaves the range: true when its magnitude is too
// large, false when it is too small. The run is well formed: digits, an optional '.' with digits and an
// optional exponent, at least one of the mantissa digits not zero. Only the power of ten of the first
// non-zero digit plus the exponent matters: the range ends near 1E+308 and 1E-324, far from 1E+00.
bool Overflows(std::string_view run) {
    const std::size_t intEnd = SkipDigits(run, 0);
    std::size_t fracEnd = intEnd;
    long long lead = 0;
    const std::size_t firstNonZero = run.find_first_not_of('0');
    if (firstNonZero < intEnd) {
        lead = static_cast<long long>(intEnd - firstNonZero) - 1;
        if (intEnd < run.size() && run[intEnd] == '.')
            fracEnd = SkipDigits(run, intEnd + 1);
    } else if (intEnd < run.size() && run[intEnd] == '.') {
        const std::size_t fracStart = intEnd + 1;
        std::size_t i = fracStart;
        while (i < run.size() && run[i] == '0')
            ++i;
        lead = -static_cast<long long>(i - fracStart) - 1;
        fracEnd = SkipDigits(run, i);
    }
    std::size_t i = fracEnd;
    long long exponent = 0;
    if (i < run.size() && (run[i] == 'e' || run[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < run.size() && (run[i] == '+' || run[i] == '-'))
            negative = run[i++] == '-';
        // Beyond any count of digits a text can hold, so that the sum below keeps its sign.
        constexpr long long cap = 1'000'000'000'000'000;
        for (; i < run.size() && IsDigit(run[i]); ++i)
            exponent = std::min(cap, exponent * 10 + (run[i] - '0'));
        if (negative)
            exponent = -exponent;
    }
    return lead + exponent > 0;
}

// Converts a well-formed decimal run ('.' as separator, e or E exponent, an optional sign) with correct
// rounding; magnitudes beyond the double range give infinity, those below it zero, as IEEE rounding does.
double ConvertRun(std::string_view run) {
    bool negative = false;
    if (!run.empty() && (run.front() == '+' || run.front() == '-')) {
        negative = run.front() == '-';
        run.remove_prefix(1);
    }
    double value = 0;
    auto [end, error] = std::from_chars(run.data(), run.data() + run.size(), value);
    if (error == std::errc::result_out_of_range)
        value = Overflows(run) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

// A whole number of &H (hexadecimal) or &O (octal) digits, taken as a 32-bit two's complement quantity:
// &HFFFFFFFF is -1, &H8000 is 32768. Digits beyond 32 bits shift the oldest ones out.
double RadixNumber(std::string_view digits, unsigned radix) {
    std::uint32_t bits = 0;
    for (char c : digits) {
        unsigned d;
        if (IsDigit(c))
            d = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        if (d >= radix)
            break;
        bits = bits * radix + d;
    }
    return static_cast<std::int32_t>(bits);
}

// The leading number of a run without blanks.
double LeadingOfRun(std::string_view run) {
    if (run.size() >= 2 && run[0] == '&') {
        if (run[1] == 'H' || run[1] == 'h')
            return RadixNumber(run.substr(2), 16);
        if (run[1] == 'O' || run[1] == 'o')
            return RadixNumber(run.substr(2), 8);
    }
    std::size_t i = 0;
    if (i < run.size() && (run[i] == '+' || run[i] == '-'))
        ++i;
    const std::size_t intStart = i;
    i = SkipDigits(run, i);
    std::size_t digits = i - intStart;
    if (i < run.size() && run[i] == '.') {
        const std::size_t fracStart = i + 1;
        const std::size_t fracEnd = SkipDigits(run, fracStart);
        digits += fracEnd - fracStart;
        i = fracEnd;
    }
    if (digits == 0)
        return 0;
    std::size_t end = i;
    bool exponentD = false;
    if (i < run.size() && (run[i] == 'e' || run[i] == 'E' || run[i] == 'd' || run[i] == 'D')) {
        exponentD = run[i] == 'd' || run[i] == 'D';
        std::size_t j = i + 1;
        if (j < run.size() && (run[j] == '+' || run[j] == '-'))
            ++j;
        const std::size_t expEnd = SkipDigits(run, j);
        if (expEnd > j)
            end = expEnd;
        else
            exponentD = false;
    }
    if (!exponentD)
        return ConvertRun(run.substr(0, end));
    std::string copy(run.substr(0, end));
    copy[i] = 'e';
    return ConvertRun(copy);
}

constexpr std::string_view infinityText = "Infinity";
constexpr std::string_view negativeInfinityText = "-Infinity";
constexpr std::string_view nanText = "NaN";

} // namespace

double LeadingNumber(std::string_view text) {
    std::size_t firstBlank = 0;
    while (firstBlank < text.size() && !IsBlank(text[firstBlank]))
        ++firstBlank;
    if (firstBlank == text.size())
        return LeadingOfRun(text);
    std::string run;
    run.reserve(text.size());
    for (char c : text)
        if (!IsBlank(c))
            run.push_back(c);
    return LeadingOfRun(run);
}

std::string NumberText(double value, std::string_view decimal) {
    if (std::isnan(value))
        return std::string(nanText);
    if (std::isinf(value))
        return std::string(value < 0 ? negativeInfinityText : infinityText);
    if (value == 0)
        return "0";

    // d.dddddddddddddde±XX: the value correctly rounded to 15 significant digits.
    char buf[32];
    const auto written =
        std::to_chars(buf, buf + sizeof buf, std::abs(value), std::chars_format::scientific, 14);
    const std::string_view sci(buf, static_cast<std::size_t>(written.ptr - buf));
    const std::size_t e = sci.find('e');
    std::string digits;
    digits.reserve(15);
    digits.push_back(sci[0]);
    digits.append(sci.substr(2, e - 2));
    digits.erase(digits.find_last_not_of('0') + 1);
    int exponent = 0;
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);

    std::string out;
    if (value < 0)
        out.push_back('-');
    if (exponent >= 15 || exponent < -4) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.append(decimal);
            out.append(digits, 1);
        }
        out.append(exponent < 0 ? "E-" : "E+");
        const int magnitude = std::abs(exponent);
        if (magnitude < 10)
            out.push_back('0');
        out.append(std::to_string(magnitude));
    } else if (exponent >= 0) {
        const auto intDigits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= intDigits) {
            out.append(digits);
            out.append(intDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, intDigits);
            out.append(decimal);
            out.append(digits, intDigits);
        }
    } else {
        out.push_back('0');
        out.append(decimal);
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits);
    }
    return out;
}

double LocaleNumber(std::string_view text, std::string_view decimal) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::string_view trimmed = first == std::string_view::npos
                                         ? std::string_view()
                                         : text.substr(first, text.find_last_not_of(' ') - first + 1);

    if (trimmed == nanText)
        return std::numeric_limits<double>::quiet_NaN();
    if (trimmed == infinityText)
        return std::numeric_limits<double>::infinity();
    if (trimmed == negativeInfinityText)
        return -std::numeric_limits<double>::infinity();

    std::string run;
    run.reserve(trimmed.size());
    std::size_t i = 0;
    if (i < trimmed.size() && (trimmed[i] == '+' || trimmed[i] == '-'))
        run.push_back(trimmed[i++]);
    std::size_t end = SkipDigits(trimmed, i);
    std::size_t digits = end - i;
    run.append(trimmed.substr(i, end - i));
    i = end;
    if (!decimal.empty() && trimmed.substr(i, decimal.size()) == decimal) {
        i += decimal.size();
        end = SkipDigits(trimmed, i);
        digits += end - i;
        run.push_back('.');
        run.append(trimmed.substr(i, end - i));
        i = end;
    }
    bool complete = digits > 0;
    if (complete && i < trimmed.size() && (trimmed[i] == 'E' || trimmed[i] == 'e')) {
        run.push_back('e');
        ++i;
        if (i < trimmed.size() && (trimmed[i] == '+' || trimmed[i] == '-'))
            run.push_back(trimmed[i++]);
        end = SkipDigits(trimmed, i);
        complete = end > i;
        run.append(trimmed.substr(i, end - i));
        i = end;
    }
    if (!complete || i != trimmed.size())
        throw ConversionError("not a number: \"" + std::string(text) + '"');
    return ConvertRun(run);
}

std::int16_t RoundToInt16(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
          rounded <= std::numeric_limits<std::int16_t>::max()))
        throw OverflowError("result outside -32768 to 32767");
    return static_cast<std::int16_t>(rounded);
}

} // namespace core
