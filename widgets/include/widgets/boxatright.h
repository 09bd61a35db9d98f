#pragma once

#include <QCheckBox>

namespace ui {

// A check box drawn with its text at the left edge and its box at the right edge of its rectangle; the
// whole rectangle takes the click. While it has the focus, a ring in the text's colour frames the text.
class BoxAtRight : public QCheckBox {
public:
    BoxAtRight(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ui
