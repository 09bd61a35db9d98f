#include "widgets/commandbutton.h"

#include "widgets/focusring.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace ui {

void CommandButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A click straight away: the button never shows itself pressed, and no mouse event is raised.
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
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

} // namespace ui
