#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The bus calculator: plain functions over the bus text, which they read afresh each time.
namespace core {

enum class Step { Up, Down };

// The bus text one MHz up or down, or nothing when the bus stands exactly on the bound for that
// direction (999 up, 66 down).
std::optional<std::string> StepBus(std::string_view bus, Step step, std::string_view decimal);

// The bus value a calculation reads in the bus text, as its heading shows it: "1000" for "1e3".
std::string BusFigure(std::string_view bus, std::string_view decimal);

// The bus value followed by the fixed heading of a calculation.
std::string BusHeading(std::string_view bus, std::string_view decimal);

// The multiplier list: from the first to the last in steps.
inline constexpr double firstMultiplier = 3;
inline constexpr double lastMultiplier = 11;
inline constexpr double multiplierStep = 0.5;
inline constexpr auto multiplierCount =
    static_cast<std::size_t>((lastMultiplier - firstMultiplier) / multiplierStep) + 1;
static_assert(firstMultiplier + (multiplierCount - 1) * multiplierStep == lastMultiplier,
              "the steps end on the last multiplier");

// The multipliers of the list, as list texts.
std::vector<std::string> MultiplierItems(std::string_view decimal);

// A divider of the front-side bus: the bus it clocks, its ratio as boards label it, and the factor the
// bus speed is multiplied by.
struct Divider {
    std::string_view bus;
    std::string_view ratio;
    double factor; // the decimal fractions 0.33 and 0.66 are the dividers as boards label them
};

// The dividers in display order.
inline constexpr std::array dividers{
    Divider{"PCI", "1/2", 0.5}, Divider{"PCI", "1/3", 0.33}, Divider{"PCI", "1/4", 0.25},
    Divider{"AGP", "1/1", 1},   Divider{"AGP", "2/3", 0.66}, Divider{"AGP", "1/2", 0.5},
};

// How many divider results DividerResults delivers, at most.
inline constexpr std::size_t dividerCount = dividers.size();

// The bus speed at one divider: the divider's bus and ratio, and the rounded speed, such as "44".
struct DividerResult {
    std::string_view bus;
    std::string_view ratio;
    std::string figure;
};

// One result for each of `dividers`, in their order. Each goes to `deliver` as soon as it is made, so that
// the results before a failing one are kept when a rounded speed leaves the 16-bit range and OverflowError
// is thrown.
void DividerResults(std::string_view bus, std::string_view decimal,
                    const std::function<void(DividerResult result)>& deliver);

// The processor speed for the bus text and a multiplier list text. Throws ConversionError when the
// multiplier text is not a number in the user's locale.
std::string CpuSpeedText(std::string_view bus, std::string_view multiplier, std::string_view decimal);

} // namespace core
