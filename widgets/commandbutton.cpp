#include "widgets/commandbutton.h"

#include <QKeyEvent>

namespace widgets {

void CommandButton::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A click straight away: the button never shows itself pressed, and no mouse event is raised.
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace widgets
