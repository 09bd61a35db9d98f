#pragma once

#include <QList>
#include <QString>
#include <string_view>

// The calculator's results as one value, and the words the window and `ostrel --bus` both write: the
// label texts, the lines copied to the clipboard and printed, and the overflow warning.
namespace cli {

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

// One line each: the heading, every divider naming its bus ("PCI 1/2 = 66" ... "AGP 1/2 = 66"), then,
// with a multiplier chosen, "CPU x4.5 = 598.5 Mhz". Every line ends with a line feed.
QString ResultLines(const Results& results);

// The warning for a bus speed whose divider results lie outside the range they can be calculated in.
QString OverflowWarning();

} // namespace cli
