/*
 * Paints a rectangle in two layers, the fill first and the border over its edge, reading both
 * colours from the palette at each paint.
 */
#include "widgets/shape.h"

#include "widgets/focusring.h"

#include <QPainter>

namespace widgets {

Shape::Shape(QWidget* parent, const char* name, QRect geometry, Fill fill, int borderWidth)
    : QWidget(parent), fill_(fill), borderWidth_(borderWidth) {
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only a filled shape paints every pixel; an outlined one must leave this unset so that its
    // parent shows through the middle.
    if (fill_ == Fill::Filled)
        setAttribute(Qt::WA_OpaquePaintEvent);
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (fill_ == Fill::Filled)
        painter.fillRect(rect(), palette().color(QPalette::Window));
    // The border lies inside the rectangle.
    FillRing(painter, rect(), borderWidth_, palette().color(QPalette::WindowText));
}

} // namespace widgets
