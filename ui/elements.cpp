#include "elements.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>

namespace ui {

namespace {

constexpr double twipsPerPixel = 15;

int Pixels(int twips) {
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}

} // namespace

QRect Twips(int left, int top, int width, int height) {
    const int x = Pixels(left);
    const int y = Pixels(top);
    return {x, y, Pixels(left + width) - x, Pixels(top + height) - y};
}

QFont SansSerif(double points, bool bold, bool underline) {
    // One family for every text: Qt then works out the fallback fonts for missing characters once.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

QLabel* MakeLabel(QWidget* parent, const char* name, QRect geometry, const QString& text,
                  const LabelStyle& style) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setFont(style.font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(style.align | Qt::AlignTop);
    if (style.text.isValid())
        SetColour(label, QPalette::WindowText, style.text);
    if (style.background) {
        SetColour(label, QPalette::Window, *style.background);
        label->setAutoFillBackground(true);
    }
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect geometry, const QString& text) {
    auto* button = new CommandButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A click straight away: the button never shows itself pressed, and no mouse event is raised.
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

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
    // The border lies inside the rectangle, one ring per pixel of width.
    for (int i = 0; i < borderWidth_; ++i) {
        const QRect ring = rect().adjusted(i, i, -i, -i);
        painter.fillRect(ring.left(), ring.top(), ring.width(), 1, border_);
        painter.fillRect(ring.left(), ring.bottom(), ring.width(), 1, border_);
        painter.fillRect(ring.left(), ring.top(), 1, ring.height(), border_);
        painter.fillRect(ring.right(), ring.top(), 1, ring.height(), border_);
    }
}

Line::Line(QWidget* parent, const char* name, QPoint from, QPoint to, QColor colour)
    : QWidget(parent), colour_(colour) {
    setObjectName(QString::fromLatin1(name));
    // Like a pen moved from one point to the other: the end point itself is not drawn.
    const QPoint topLeft(qMin(from.x(), to.x()), qMin(from.y(), to.y()));
    setGeometry(QRect(topLeft, QSize(qMax(1, qAbs(to.x() - from.x())), qMax(1, qAbs(to.y() - from.y())))));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Line::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colour_);
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->geometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace ui
