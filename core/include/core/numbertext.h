#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// How the calculator moves between texts and numbers. Every function that writes or strictly reads a
// number takes the user's decimal separator (UTF-8, usually "." or ","); nothing here looks at the
// C library's locale.
namespace core {

// A text that is not a number where one is required.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A number outside the range of the whole result it is turned into.
class OverflowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Lenient reading of the bus text: the leading number, with blanks anywhere ignored, the period as the
// only decimal separator, E or D exponents and &H / &O whole numbers. No digit gives 0. Never fails.
double LeadingNumber(std::string_view text);

// Up to 15 significant digits, no trailing zeros, the given decimal separator; whole values carry no
// separator. Magnitudes of 1E+15 and more, or below 1E-04, take the exponent form 1.5E+20 / 1E-05.
std::string NumberText(double value, std::string_view decimal);

// Strict reading of a number written in the user's locale: spaces around it, then an optional sign,
// digits, the decimal separator with digits and an optional exponent, and nothing else. Reads back
// every text NumberText writes with the same separator. Throws ConversionError otherwise.
double LocaleNumber(std::string_view text, std::string_view decimal);

// Rounds to the nearest whole number, ties to the even one. Throws OverflowError when the result lies
// outside -32768..32767 or the value is not finite.
std::int16_t RoundToInt16(double value);

} // namespace core
