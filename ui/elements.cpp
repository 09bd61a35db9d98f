#include "elements.h"

#include "ui/platform.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <cmath>

namespace ui {

namespace {

constexpr double twipsPerPixel = 15;

// A focus ring covers at least this many pixels, so that it shows on a small element too.
constexpr int ringPixels = 100;

// Draws every line of the list as the style does when the list does not have the focus, and rings the
// current line when it does. The style's own mark for the current line is a faint tint.
class FocusRingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem plain = option;
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
        if (option.state & QStyle::State_HasFocus)
            DrawFocusRing(*painter, option.rect, option.palette.color(QPalette::Text));
    }
};

// Fills `width` one-pixel rings along the inside of `rect`, the outermost on its edge.
void FillRing(QPainter& painter, QRect rect, int width, const QColor& colour) {
    for (int i = 0; i < width && rect.width() > 0 && rect.height() > 0; ++i) {
        painter.fillRect(rect.left(), rect.top(), rect.width(), 1, colour);
        painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, colour);
        painter.fillRect(rect.left(), rect.top(), 1, rect.height(), colour);
        painter.fillRect(rect.right(), rect.top(), 1, rect.height(), colour);
        rect.adjust(1, 1, -1, -1);
    }
}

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

void DrawFocusRing(QPainter& painter, QRect rect, const QColor& colour) {
    const int single = 2 * (rect.width() + rect.height()) - 4;
    FillRing(painter, rect, single < ringPixels ? 2 : 1, colour);
}

void CommandButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const bool focused = option.state & QStyle::State_HasFocus;
    // The style marks the focus only once the keyboard has moved it, and faintly; the ring marks it
    // however the button got it, including the focus it has when its window opens.
    option.state &= ~QStyle::State_HasFocus;
    painter.drawControl(QStyle::CE_PushButton, option);
    if (!focused)
        return;
    const QColor colour = option.palette.color(QPalette::ButtonText);
    if (option.text.isEmpty() && !option.icon.isNull()) {
        // The picture fills the face; the ring frames it where the style places it.
        const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        const QRect picture(contents.x() + (contents.width() - option.iconSize.width()) / 2,
                            contents.y() + (contents.height() - option.iconSize.height()) / 2,
                            option.iconSize.width(), option.iconSize.height());
        DrawFocusRing(painter, picture, colour);
    } else {
        // One pixel of face between border and ring keeps the ring apart from a dark surround.
        DrawFocusRing(painter, rect().adjusted(2, 2, -2, -2), colour);
    }
}

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new FocusRingDelegate(this));
}

void ListBox::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (!hasFocus() || currentIndex().isValid())
        return;
    QPainter painter(viewport());
    DrawFocusRing(painter, QRect(0, 0, viewport()->width(), LineHeight()), palette().color(QPalette::Text));
}

void ListBox::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    viewport()->update();
}

void ListBox::focusOutEvent(QFocusEvent* event) {
    QListWidget::focusOutEvent(event);
    viewport()->update();
}

int ListBox::LineHeight() {
    // The height the style gives a line of one digit, as every multiplier line has.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.text = QStringLiteral("0");
    option.features |= QStyleOptionViewItem::HasDisplay;
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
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
    // The border lies inside the rectangle.
    FillRing(painter, rect(), borderWidth_, border_);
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
    // The frame as the user sees it, title bar included, stands in the middle.
    const QMargins margins = ExpectedFrame(window);
    QRect frame = window->geometry().marginsAdded(margins);
    frame.moveCenter(screen->availableGeometry().center());
    window->setGeometry(frame.marginsRemoved(margins));
}

} // namespace ui
