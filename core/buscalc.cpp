#include "core/buscalc.h"

#include "core/numbertext.h"

namespace core {

namespace {

constexpr double stepUpBound = 999;
constexpr double stepDownBound = 66;

constexpr std::string_view headingText =
    "Mhz bus will run at the following speeds with the corresponding multipliers (select multiplier):";

} // namespace

std::optional<std::string> StepBus(std::string_view bus, Step step, std::string_view decimal) {
    const double value = LeadingNumber(bus);
    if (step == Step::Up)
        return value == stepUpBound ? std::nullopt : std::optional(NumberText(value + 1, decimal));
    return value == stepDownBound ? std::nullopt : std::optional(NumberText(value - 1, decimal));
}

std::string BusFigure(std::string_view bus, std::string_view decimal) {
    return NumberText(LeadingNumber(bus), decimal);
}

std::string BusHeading(std::string_view bus, std::string_view decimal) {
    return BusFigure(bus, decimal).append(headingText);
}

std::vector<std::string> MultiplierItems(std::string_view decimal) {
    std::vector<std::string> items;
    items.reserve(multiplierCount);
    for (std::size_t i = 0; i < multiplierCount; ++i)
        items.push_back(NumberText(firstMultiplier + static_cast<double>(i) * multiplierStep, decimal));
    return items;
}

void DividerResults(std::string_view bus, std::string_view decimal,
                    const std::function<void(DividerResult result)>& deliver) {
    const double value = LeadingNumber(bus);
    for (const Divider& d : dividers)
        deliver({d.bus, d.ratio, NumberText(RoundToInt16(value * d.factor), decimal)});
}

std::string CpuSpeedText(std::string_view bus, std::string_view multiplier, std::string_view decimal) {
    return NumberText(LeadingNumber(bus) * LocaleNumber(multiplier, decimal), decimal);
}

} // namespace core
