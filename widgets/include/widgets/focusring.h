#pragma once

#include <QRect>

class QColor;
class QPainter;

namespace widgets {

// Fills `width` one-pixel rings along the inside of `rect`, the outermost on its edge.
void FillRing(QPainter& painter, QRect rect, int width, const QColor& colour);

// Draws a focus ring along the inside of `rect`: one pixel wide, or two where one would cover fewer than
// a hundred pixels.
void DrawFocusRing(QPainter& painter, QRect rect, const QColor& colour);

} // namespace widgets
