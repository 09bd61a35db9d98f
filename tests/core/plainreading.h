#pragma once

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <string_view>

// Readings of number texts made with the C library and a few plain lines, as a yardstick for the core's
// own readers: they share no code with them.
namespace plain {

inline locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

// The C library's reading of a well-formed decimal text with '.' as separator.
inline double Strtod(const std::string& run) {
    return strtod_l(run.c_str(), nullptr, CLocale());
}

// The bus text's leading number: blanks dropped, then &H / &O digits as a 32-bit two's complement
// quantity, or the longest [sign] digits [. digits] [E|D [sign] digits] prefix with a digit in it.
inline double LeadingNumber(std::string_view text) {
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n')
            s += c;

    if (s.size() >= 2 && s[0] == '&') {
        const std::string_view hex = "0123456789abcdef";
        unsigned base = 0;
        if (s[1] == 'H' || s[1] == 'h')
            base = 16;
        else if (s[1] == 'O' || s[1] == 'o')
            base = 8;
        if (base != 0) {
            std::uint64_t v = 0;
            for (std::size_t k = 2; k < s.size(); ++k) {
                const char lower = s[k] >= 'A' && s[k] <= 'Z' ? static_cast<char>(s[k] - 'A' + 'a') : s[k];
                const std::size_t d = hex.find(lower);
                if (d == std::string_view::npos || d >= base)
                    break;
                v = (v * base + d) % 0x100000000u;
            }
            return v >= 0x80000000u ? static_cast<double>(v) - 4294967296.0 : static_cast<double>(v);
        }
    }

    auto digit = [&](std::size_t k) {
        return k < s.size() && s[k] >= '0' && s[k] <= '9';
    };
    std::size_t k = 0;
    if (k < s.size() && (s[k] == '+' || s[k] == '-'))
        ++k;
    bool any = false;
    while (digit(k)) {
        ++k;
        any = true;
    }
    if (k < s.size() && s[k] == '.') {
        ++k;
        while (digit(k)) {
            ++k;
            any = true;
        }
    }
    if (!any)
        return 0;
    std::string run = s.substr(0, k);
    if (k < s.size() && std::string_view("eEdD").find(s[k]) != std::string_view::npos) {
        std::size_t e = k + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-'))
            ++e;
        if (digit(e)) {
            while (digit(e))
                ++e;
            run += 'e';
            run += s.substr(k + 1, e - k - 1);
        }
    }
    return Strtod(run);
}

// The value a text of 15 significant digits gives back, rounded once from the exact double.
inline double Round15(double value) {
    char buf[64];
    const locale_t previous = uselocale(CLocale());
    std::snprintf(buf, sizeof buf, "%.14e", value);
    uselocale(previous);
    return Strtod(buf);
}

} // namespace plain
