#include "widgets/boxatright.h"

#include "widgets/focusring.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace ui {

namespace {

// Lays out a check box as one rectangle: the text starts at its left edge, the box stands at its right
// edge, and the whole rectangle takes the click. Assistive tools ask the style for the clickable area
// too, so they report the same rectangle.
class BoxAtRightStyle : public QProxyStyle {
public:
    // Without a base a proxy style takes the desktop's style, which need not be the one the rest of the
    // program draws with; the base is a copy of the program's own.
    BoxAtRightStyle() : QProxyStyle(QApplication::style()->name()) {}

    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override {
        const QRect whole = option->rect;
        const int boxWidth = pixelMetric(PM_IndicatorWidth, option, widget);
        const int boxHeight = pixelMetric(PM_IndicatorHeight, option, widget);
        const int spacing = pixelMetric(PM_CheckBoxLabelSpacing, option, widget);
        const QRect box(whole.right() + 1 - boxWidth, whole.top() + (whole.height() - boxHeight) / 2,
                        boxWidth, boxHeight);
        const QRect contents(whole.left(), whole.top(), qMax(0, box.left() - spacing - whole.left()),
                             whole.height());
        switch (element) {
        case SE_CheckBoxIndicator:
            return box;
        case SE_CheckBoxContents:
            return contents;
        case SE_CheckBoxClickRect:
            return whole;
        case SE_CheckBoxFocusRect:
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
                const QRect text = option->fontMetrics.boundingRect(
                    contents, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, button->text);
                return text.adjusted(-1, -1, 1, 1).intersected(whole);
            }
            return contents;
        default:
            return QProxyStyle::subElementRect(element, option, widget);
        }
    }
};

} // namespace

BoxAtRight::BoxAtRight(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    auto* style = new BoxAtRightStyle;
    style->setParent(this);
    setStyle(style);
}

// Qt's common check box drawing places the parts itself; they are drawn where the style puts them.
void BoxAtRight::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The parts look the same with and without the focus; a ring in the text's colour around the text
    // marks it, where the style's own mark would be a dim tint on the black.
    const bool focused = option.state & QStyle::State_HasFocus;
    option.state &= ~QStyle::State_HasFocus;
    QStyleOptionButton part = option;
    part.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, part);
    part.rect = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    painter.drawControl(QStyle::CE_CheckBoxLabel, part);
    if (focused)
        DrawFocusRing(painter, style()->subElementRect(QStyle::SE_CheckBoxFocusRect, &option, this),
                      option.palette.color(QPalette::WindowText));
}

} // namespace ui
