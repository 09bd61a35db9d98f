#pragma once

#include <QPushButton>

namespace ui {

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

} // namespace ui
