#pragma once

#include <QCheckBox>

namespace widgets {

// A check box with its text at the left edge and its box at the right edge of its rectangle; the whole
// rectangle takes the click. The program's style (Style) lays it out and draws it so, and while it has
// the focus, rings its text in the text's colour.
class BoxAtRight : public QCheckBox {
public:
    using QCheckBox::QCheckBox;
};

} // namespace widgets
