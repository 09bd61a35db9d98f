// Properties of the bus text functions over arbitrary bytes; a broken property stops the run.

#include "core/buscalc.h"
#include "core/numbertext.h"
#include "plainreading.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Broken(const char* property, std::string_view text) {
    std::fprintf(stderr, "property broken: %s\ntext (%zu bytes): \"%.*s\"\n", property, text.size(),
                 static_cast<int>(std::min<std::size_t>(text.size(), 200)), text.data());
    std::abort();
}

// Equal bit for bit, except that both zeros and all NaNs count as one value each.
bool Same(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    if (a == 0 && b == 0)
        return true;
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void CheckRoundTrip(double value, std::string_view decimal, std::string_view text) {
    const std::string written = core::NumberText(value, decimal);
    double back = 0;
    try {
        back = core::LocaleNumber(written, decimal);
    } catch (const core::ConversionError&) {
        Broken("LocaleNumber reads back what NumberText wrote", text);
    }
    if (!Same(plain::Round15(value), back))
        Broken("LocaleNumber(NumberText(x)) is x rounded to 15 digits", text);
}

void CheckSteps(double whole, std::string_view decimal, std::string_view text) {
    const std::string start = std::to_string(static_cast<int>(whole));
    const auto up = core::StepBus(start, core::Step::Up, decimal);
    if (!up || *up != std::to_string(static_cast<int>(whole) + 1))
        Broken("Up adds one", text);
    const auto down = core::StepBus(*up, core::Step::Down, decimal);
    if (!down || *down != start)
        Broken("Up then DN gives the same text", text);
}

constexpr double dividerFactors[] = {0.5, 0.33, 0.25, 1, 0.66, 0.5};

void CheckDividers(double bus, std::string_view decimal, std::string_view text) {
    std::vector<std::string> captions;
    bool threw = false;
    try {
        core::DividerResults(text, decimal, [&](const core::DividerResult& r) {
            captions.push_back(std::string(r.ratio).append(" = ").append(r.figure));
        });
    } catch (const core::OverflowError&) {
        threw = true;
    }
    if (threw ? captions.size() >= 6 : captions.size() != 6)
        Broken("six captions, or fewer and then OverflowError", text);
    for (const std::string& c : captions) {
        const long n = std::strtol(c.c_str() + 6, nullptr, 10);
        if (c.size() < 7 || c[1] != '/' || c.substr(3, 3) != " = " || n < -32768 || n > 32767 ||
            std::to_string(n) != c.substr(6))
            Broken("each caption is a divider and a 16-bit whole number", text);
    }
    if (threw) {
        const double next = bus * dividerFactors[captions.size()];
        if (std::abs(next) < 32767.5)
            Broken("OverflowError only for a result beyond 16 bits", text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const double bus = core::LeadingNumber(text);
        if (!Same(plain::LeadingNumber(text), bus))
            Broken("LeadingNumber agrees with the C library's reading", text);

        // Each input takes one of the two separators, so that both see every kind of text.
        const std::string_view decimal = size % 2 ? "," : ".";
        {
            CheckRoundTrip(bus, decimal, text);
            if (size >= 8) {
                double raw;
                std::memcpy(&raw, data, sizeof raw);
                CheckRoundTrip(raw, decimal, text);
            }

            const unsigned pick = size >= 2 ? data[0] | data[1] << 8 : 0;
            const double whole = 67 + static_cast<double>(pick % 932);
            CheckSteps(whole, decimal, text);
            if (bus >= 67 && bus <= 998 && bus == std::floor(bus))
                CheckSteps(bus, decimal, text);

            CheckDividers(bus, decimal, text);

            for (const std::string& item : core::MultiplierItems(decimal))
                core::CpuSpeedText(text, item, decimal);
        }
    } catch (...) {
        Broken("no exception leaves the core here", text);
    }
    return 0;
}
