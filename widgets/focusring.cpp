#include "widgets/focusring.h"

#include <QColor>
#include <QPainter>

namespace widgets {

namespace {

// A focus ring covers at least this many pixels, so that it shows on a small element too.
constexpr int ringPixels = 100;

} // namespace

void FillRing(QPainter& painter, QRect rect, int width, const QColor& colour) {
    for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
        painter.fillRect(rect.left(), rect.top(), rect.width(), 1, colour);
        painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, colour);
        painter.fillRect(rect.left(), rect.top(), 1, rect.height(), colour);
        painter.fillRect(rect.right(), rect.top(), 1, rect.height(), colour);
        rect.adjust(1, 1, -1, -1);
    }
}

void DrawFocusRing(QPainter& painter, QRect rect, const QColor& colour) {
    const int single = 2 * (rect.width() + rect.height()) - 4;
    FillRing(painter, rect, single < ringPixels ? 2 : 1, colour);
}

} // namespace widgets
