#pragma once

#include <QProxyStyle>

namespace ui {

// The program's style: Fusion, which draws every button face and list in the colours the windows give
// them on every desktop, with the parts the program draws its own way. A command button (CommandButton)
// carries a ring in its caption's colour while it has the focus, however it got it: inside its face, one
// pixel from the border, or framing its picture when it shows no caption. A check box that stands at the
// right (BoxAtRight) is laid out and drawn there, its text ringed while it has the focus. In the
// higher-contrast looks the message boxes' buttons are ringed as the windows' are, and their signs and
// OK picture are drawn in one colour of the look.
class Style : public QProxyStyle {
public:
    Style();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override;
};

} // namespace ui
