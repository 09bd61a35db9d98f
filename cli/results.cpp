#include "cli/results.h"

#include "cli/stdtext.h"
#include "core/buscalc.h"
#include "core/numbertext.h"

#include <utility>

namespace cli {

Results CalculateResults(const QString& bus, const QString& multiplier, std::string_view decimal) {
    const std::string text = Std(bus);
    Results results{.bus = Q(core::BusFigure(text, decimal)), .heading = Q(core::BusHeading(text, decimal))};
    try {
        core::DividerResults(text, decimal, [&results](const core::DividerResult& result) {
            results.dividers.append({Latin1(result.bus), Latin1(result.ratio), Q(result.figure)});
        });
    } catch (const core::OverflowError&) {
        // The results made before it stand; Overflowed tells the rest are missing.
    }
    if (!multiplier.isEmpty()) {
        results.multiplier = multiplier;
        results.speed = Q(core::CpuSpeedText(text, Std(multiplier), decimal));
    }
    return results;
}

bool Overflowed(const Results& results) {
    return std::cmp_less(results.dividers.size(), core::dividerCount);
}

QString Caption(const DividerFigure& divider) {
    return QStringLiteral("%1 = %2").arg(divider.ratio, divider.figure);
}

QString ResultLines(const Results& results) {
    QString text = results.heading + u'\n';
    // The two 1/2 results read alike, so each line names its bus.
    for (const DividerFigure& divider : results.dividers)
        text += QStringLiteral("%1 %2\n").arg(divider.bus, Caption(divider));
    if (!results.multiplier.isEmpty())
        text += QStringLiteral("CPU x%1 = %2 Mhz\n").arg(results.multiplier, results.speed);
    return text;
}

QString OverflowWarning() {
    return QStringLiteral("The bus speed is out of range: its bus divider speeds cannot be calculated.");
}

} // namespace cli
