#pragma once

#include <QPushButton>

namespace widgets {

// A command button that Return and keypad Enter click when it has the focus, as Space does. No window
// has a default button, so Enter reaches only the focused button. The program's style (Style) rings it
// while it has the focus.
class CommandButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace widgets
