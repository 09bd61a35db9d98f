#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRect>
#include <QWidget>
#include <optional>

class QPainter;

// Building blocks shared by the two windows. Positions and sizes are given in twips (1/1440 inch) and
// placed at 15 twips to the logical pixel; Qt's own scaling takes care of denser screens.
namespace ui {

// A rectangle in twips, rounded edge by edge to logical pixels so that shared edges stay shared.
QRect Twips(int left, int top, int width, int height);

// The one face of every text: Liberation Sans, which has the metrics of Arial and sets the dialog texts as
// compactly as the classic dialog font, so every caption fits its label.
QFont SansSerif(double points, bool bold = false, bool underline = false);

struct LabelStyle {
    QColor text;
    Qt::Alignment align = Qt::AlignLeft;
    QFont font = SansSerif(8.25);
    std::optional<QColor> background; // none: transparent, what lies beneath shows through
};

// A caption that wraps at its width and never grows.
QLabel* MakeLabel(QWidget* parent, const char* name, QRect geometry, const QString& text,
                  const LabelStyle& style);

// Draws a focus ring along the inside of `rect`: one pixel wide, or two where one would cover fewer than
// a hundred pixels.
void DrawFocusRing(QPainter& painter, QRect rect, const QColor& colour);

// A command button that Return and keypad Enter click when it has the focus, as Space does. No window
// has a default button, so Enter reaches only the focused button. While it has the focus, a ring in its
// caption's colour runs inside its face, one pixel from the border, or frames its picture when it shows
// no caption.
class CommandButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// A list box that frames its current line while it has the focus, and the place of its first line when
// there is no current line, so that the focus shows also in an empty list.
class ListBox : public QListWidget {
public:
    explicit ListBox(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int LineHeight();
};

// A command button showing `text`.
QPushButton* MakeButton(QWidget* parent, const char* name, QRect geometry, const QString& text);

// Sets a widget's palette colour for a role without touching the rest of its palette.
void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour);

// A filled or outlined rectangle painted on its parent; it takes no input.
class Shape : public QWidget {
public:
    Shape(QWidget* parent, const char* name, QRect geometry, std::optional<QColor> fill, QColor border,
          int borderWidth = 1);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> fill_;
    QColor border_;
    int borderWidth_;
};

// A one-pixel vertical or horizontal line; it takes no input.
class Line : public QWidget {
public:
    Line(QWidget* parent, const char* name, QPoint from, QPoint to, QColor colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

// Centres a top-level window, with the frame the window manager will give it, in the work area of the
// screen it will appear on.
void CentreOnScreen(QWidget* window);

} // namespace ui
