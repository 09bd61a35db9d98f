#pragma once

#include "cli/results.h"

#include <QString>

// What screen readers say of the calculator: the results labels' descriptions and the announcements after
// a calculation, a choice, a step and a copy.
namespace ui {

// What screen readers say a divider's label is: "PCI bus at 1/3". The two 1/2 results look alike when
// read out; each says which bus it is for.
QString DividerDescription(const QString& bus, const QString& ratio);

// What screen readers say the CPU speed's label is.
QString SpeedDescription();

// What a screen reader says after a calculation: the bus, each divider result with its bus, and the CPU
// speed when a multiplier is chosen.
QString CalculationSpoken(const cli::Results& results);

// What a screen reader says for a chosen multiplier: "4.5, CPU 598.5 megahertz".
QString ChoiceSpoken(const QString& multiplier, const QString& speed);

// What a screen reader says after a step of the bus speed.
QString StepSpoken(const QString& bus);

// What a screen reader says once the results are on the clipboard.
QString CopiedSpoken();

} // namespace ui
