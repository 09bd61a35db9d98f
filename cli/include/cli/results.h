#pragma once

#include <QList>
#include <QString>
#include <string_view>

// The calculator's results as one value, and the words in which they leave the window: the label texts,
// the lines copied to the clipboard and printed by `ostrel --bus`, and what screen readers are told.
namespace ui {

// The bus speed at one divider, as the core worked it out.
struct DividerFigure {
    QString bus;    // "PCI"
    QString ratio;  // "1/3"
    QString figure; // "44"
};

// One calculation.
struct Results {
    QString bus;                   // the bus value as the heading shows it: "1000" for "1e3"
    QString heading;               // the bus value, then the fixed words
    QList<DividerFigure> dividers; // in the core's order; short of some after an overflow
    QString multiplier;            // the chosen multiplier as listed; empty while none is chosen
    QString speed;                 // the CPU speed at it
};

// The results of a calculation of `bus`, the bus text, with `decimal` the user's decimal separator: the
// heading, the divider results up to the first that leaves the 16-bit range, and, unless `multiplier` is
// empty, the CPU speed at it. `multiplier` is one of the core's MultiplierItems.
Results CalculateResults(const QString& bus, const QString& multiplier, std::string_view decimal);

// Whether a divider result too large to calculate left the dividers short.
bool Overflowed(const Results& results);

// What a divider's label shows: "1/3 = 44".
QString Caption(const DividerFigure& divider);

// What screen readers say a divider's label is: "PCI bus at 1/3". The two 1/2 results look alike when
// read out; each says which bus it is for.
QString DividerDescription(const QString& bus, const QString& ratio);

// What screen readers say the CPU speed's label is.
QString SpeedDescription();

// One line each: the heading, every divider naming its bus ("PCI 1/2 = 66" ... "AGP 1/2 = 66"), then,
// with a multiplier chosen, "CPU x4.5 = 598.5 Mhz". Every line ends with a line feed.
QString ResultLines(const Results& results);

// What a screen reader says after a calculation: the bus, each divider result with its bus, and the CPU
// speed when a multiplier is chosen.
QString CalculationSpoken(const Results& results);

// What a screen reader says for a chosen multiplier: "4.5, CPU 598.5 megahertz".
QString ChoiceSpoken(const QString& multiplier, const QString& speed);

// What a screen reader says after a step of the bus speed.
QString StepSpoken(const QString& bus);

// What a screen reader says once the results are on the clipboard.
QString CopiedSpoken();

// The warning for a bus speed whose divider results lie outside the range they can be calculated in.
QString OverflowWarning();

} // namespace ui
