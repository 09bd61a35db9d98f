#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The start-up notice preference: one line in "mivo.dat" in the current working directory, holding 1
// to skip the notice at later starts or 0 to show it.
namespace prefs {

// The preference file could not be created or written; the message names the file, its folder and why.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file name, resolved against the working directory at every open.
inline constexpr std::string_view fileName = "mivo.dat";

// True when the first line of the file holds the number 1, read with the user's decimal separator. Only
// a carriage return ends the line (with a line feed after it, as one unit): a line feed alone is part of
// the line, so a file holding "1" and a line feed answers false. A missing, unreadable, empty or
// unexpected file answers false. Never throws.
bool ReadSkipNotice(std::string_view decimal);

// Replaces the file by the one line PrintedNumber(value) + CR LF. The old file stays untouched when the
// new one cannot be written in full. Throws FileError.
void WriteNoticePref(int value);

// A whole number as the file stores it: a space (or the minus sign), the digits, a space.
std::string PrintedNumber(int value);

} // namespace prefs
