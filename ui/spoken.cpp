#include "ui/spoken.h"

#include <QStringList>

namespace ui {

QString DividerDescription(const QString& bus, const QString& ratio) {
    return QStringLiteral("%1 bus at %2").arg(bus, ratio);
}

QString SpeedDescription() {
    return QStringLiteral("CPU speed in MHz");
}

QString CalculationSpoken(const cli::Results& results) {
    QStringList spoken{QStringLiteral("%1 megahertz bus").arg(results.bus)};
    for (const cli::DividerFigure& divider : results.dividers) {
        spoken.append(
            QStringLiteral("%1: %2").arg(DividerDescription(divider.bus, divider.ratio), divider.figure));
    }
    if (!results.multiplier.isEmpty())
        spoken.append(QStringLiteral("%1: %2").arg(SpeedDescription(), results.speed));
    return spoken.join(QStringLiteral(". "));
}

QString ChoiceSpoken(const QString& multiplier, const QString& speed) {
    return QStringLiteral("%1, CPU %2 megahertz").arg(multiplier, speed);
}

QString StepSpoken(const QString& bus) {
    return QStringLiteral("Bus speed %1 megahertz").arg(bus);
}

QString CopiedSpoken() {
    return QStringLiteral("Results copied");
}

} // namespace ui
