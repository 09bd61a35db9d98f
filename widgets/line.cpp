#include "widgets/line.h"

#include <QPainter>
#include <string>

namespace widgets {

Line::Line(QWidget* parent, const char* name, QPoint from, QPoint to) : QWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    if (from.x() != to.x() && from.y() != to.y())
        throw LineError(std::string("a line must be vertical or horizontal: ") + name);
    // Like a pen moved from one point to the other: the end point itself is not drawn.
    const QPoint topLeft(qMin(from.x(), to.x()), qMin(from.y(), to.y()));
    setGeometry(QRect(topLeft, QSize(qMax(1, qAbs(to.x() - from.x())), qMax(1, qAbs(to.y() - from.y())))));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Line::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), palette().color(QPalette::WindowText));
}

} // namespace widgets
