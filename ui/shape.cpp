#include "shape.h"

#include "focusring.h"

#include <QPainter>

namespace ui {

Shape::Shape(QWidget* parent, const char* name, QRect geometry, std::optional<QColor> fill, QColor border,
             int borderWidth)
    : QWidget(parent), fill_(fill), border_(border), borderWidth_(borderWidth) {
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (fill_)
        setAttribute(Qt::WA_OpaquePaintEvent);
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (fill_)
        painter.fillRect(rect(), *fill_);
    // The border lies inside the rectangle.
    FillRing(painter, rect(), borderWidth_, border_);
}

} // namespace ui
