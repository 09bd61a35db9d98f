#pragma once

#include "ui/looks.h"

#include <QFont>
#include <QPalette>
#include <QRect>
#include <span>

class QLabel;
class QPushButton;
class QString;
class QWidget;

// What the two windows are built from. Positions and sizes are given in twips (1/1440 inch) and placed
// at 15 twips to the logical pixel; Qt's own scaling takes care of denser screens.
namespace ui {

// A rectangle in twips, rounded edge by edge to logical pixels so that shared edges stay shared.
QRect Twips(int left, int top, int width, int height);

// A point in twips, rounded as a rectangle's corner is.
QPoint TwipsPoint(QPoint twips);

// The one face of every text: Liberation Sans, which has the metrics of Arial and sets the dialog texts as
// compactly as the classic dialog font, so every caption fits its label.
QFont SansSerif(double points, bool bold = false, bool underline = false);

struct LabelStyle {
    Qt::Alignment align = Qt::AlignLeft;
    QFont font = SansSerif(8.25);
    bool filled = false; // false: transparent, what lies beneath shows through
};

// A caption that wraps at its width and never grows.
QLabel* MakeLabel(QWidget* parent, const char* name, QRect geometry, const QString& text,
                  const LabelStyle& style);

// A command button (see CommandButton) showing `text`.
QPushButton* MakeButton(QWidget* parent, const char* name, QRect geometry, const QString& text);

// One colour of a window: the paint its element `element`, or the window itself, takes for the palette
// role `role`. A window lists its colours by its element pointers, so an element renamed or taken away
// is a compile error, not an element left in another look's colours.
struct Painted {
    QWidget* element;
    QPalette::ColorRole role;
    Paint paint;
};

// Gives every element of `colours` its colours in `look`.
void Recolour(std::span<const Painted> colours, Look look);

} // namespace ui
