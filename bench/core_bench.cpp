// Timings of the calculation core, each beside a standard library routine doing the same class of work,
// so that the ratio between the two can be read from one run.

#include "core/buscalc.h"
#include "core/numbertext.h"

#include <array>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Values the calculator writes every day: bus speeds, half-step results, a sum that is not exact in
// binary, a repeating fraction and one large enough for the exponent form.
const std::array<double, 6> numberValues{133, 598.5, 0.1 + 0.2, 1.0 / 3, 66.5, 1e20};

// Bus texts that std::strtod reads the same way, so both sides parse the same input.
constexpr std::array<const char*, 5> busTexts{"133", "66.5", "1e3", "-12", "999"};

void BM_NumberText(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        double value = numberValues[i];
        benchmark::DoNotOptimize(value);
        std::string text = core::NumberText(value, ".");
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
        i = i + 1 == numberValues.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_NumberText);

// General-format conversion to 15 significant digits, copied into a std::string as NumberText returns one.
void BM_NumberText_Baseline_ToChars(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        double value = numberValues[i];
        benchmark::DoNotOptimize(value);
        char buf[32];
        const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
        std::string text(buf, result.ptr);
        benchmark::DoNotOptimize(text.data());
        benchmark::ClobberMemory();
        i = i + 1 == numberValues.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_NumberText_Baseline_ToChars);

void BM_LeadingNumber(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        std::string_view text = busTexts[i];
        benchmark::DoNotOptimize(text);
        double value = core::LeadingNumber(text);
        benchmark::DoNotOptimize(value);
        i = i + 1 == busTexts.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_LeadingNumber);

void BM_LeadingNumber_Baseline_Strtod(benchmark::State& state) {
    std::size_t i = 0;
    for (auto _ : state) {
        const char* text = busTexts[i];
        benchmark::DoNotOptimize(text);
        double value = std::strtod(text, nullptr);
        benchmark::DoNotOptimize(value);
        i = i + 1 == busTexts.size() ? 0 : i + 1;
    }
}
BENCHMARK(BM_LeadingNumber_Baseline_Strtod);

// Everything the window computes when the user enters a bus speed and picks a multiplier: the heading,
// the multiplier list, the divider results and the processor speed.
void BM_WholeCalculation(benchmark::State& state) {
    for (auto _ : state) {
        std::string_view bus = "133";
        std::string_view multiplier = "4.5";
        std::string_view decimal = ".";
        benchmark::DoNotOptimize(bus);
        benchmark::DoNotOptimize(multiplier);
        benchmark::DoNotOptimize(decimal);

        std::string heading = core::BusHeading(bus, decimal);
        benchmark::DoNotOptimize(heading.data());
        std::vector<std::string> items = core::MultiplierItems(decimal);
        benchmark::DoNotOptimize(items.data());
        std::vector<core::DividerResult> results;
        results.reserve(core::dividerCount);
        core::DividerResults(
            bus, decimal, [&results](core::DividerResult result) { results.push_back(std::move(result)); });
        benchmark::DoNotOptimize(results.data());
        std::string cpu = core::CpuSpeedText(bus, multiplier, decimal);
        benchmark::DoNotOptimize(cpu.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WholeCalculation);

} // namespace
