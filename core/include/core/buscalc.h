#pragma once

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

// The bus value followed by the fixed heading of a calculation.
std::string BusHeading(std::string_view bus, std::string_view decimal);

// The multipliers 3 to 11 in half steps, as list texts.
std::vector<std::string> MultiplierItems(std::string_view decimal);

// How many divider captions DividerResults delivers, at most.
inline constexpr std::size_t dividerCount = 6;

// The six divider captions in display order: PCI 1/2, 1/3, 1/4, then AGP 1/1, 2/3, 1/2. Each caption
// goes to `deliver` as soon as it is made, so that the captions before a failing one are kept when a
// rounded result leaves the 16-bit range and OverflowError is thrown.
void DividerResults(std::string_view bus, std::string_view decimal,
                    const std::function<void(std::string caption)>& deliver);

// The processor speed for the bus text and a multiplier list text. Throws ConversionError when the
// multiplier text is not a number in the user's locale.
std::string CpuSpeedText(std::string_view bus, std::string_view multiplier, std::string_view decimal);

} // namespace core
