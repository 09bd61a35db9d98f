#include "style.h"

#include "ui/looks.h"
#include "widgets/boxatright.h"
#include "widgets/commandbutton.h"
#include "widgets/focusring.h"
#include "widgets/pictures.h"

#include <QDialogButtonBox>
#include <QIconEngine>
#include <QPainter>
#include <QStyleOptionButton>
#include <array>
#include <optional>

namespace ui {

namespace {

// The toolkit's signs are drawn in colours for a light grey face, and stand too little apart from the
// black or white of the higher-contrast looks: there a sign is drawn in the text colour.
std::optional<widgets::Mark> SignOf(QStyle::StandardPixmap icon) {
    switch (icon) {
    case QStyle::SP_MessageBoxWarning:
    case QStyle::SP_MessageBoxCritical:
        return widgets::Mark::Warning;
    case QStyle::SP_MessageBoxInformation:
    case QStyle::SP_MessageBoxQuestion:
        return widgets::Mark::Information;
    default:
        return std::nullopt;
    }
}

// A dialog button's picture, which follows the look as the button is painted: a button keeps the icon
// it was made with, and a box already open changes look. In the written look it is the toolkit's own;
// in the higher-contrast looks the OK button shows a return arrow in the button text colour, and a
// picture without such a redrawn form is left clear. Every picture keeps its size, so nothing moves.
class DialogButtonIcon : public QIconEngine {
public:
    DialogButtonIcon(const QIcon& own, std::optional<widgets::Mark> mark) : own_(own), mark_(mark) {}

    QIconEngine* clone() const override { return new DialogButtonIcon(*this); }
    bool isNull() override { return own_.isNull(); }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return own_.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return own_.availableSizes(mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Shown(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return Shown(widgets::AskedIconSize(size, scale), scale, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const Look look = Looks::Current();
        if (look == Look::Written)
            own_.paint(painter, rect, Qt::AlignCenter, mode, state);
        else if (mark_)
            Marked(look).paint(painter, rect, Qt::AlignCenter, mode, state);
    }

private:
    QPixmap Shown(QSize size, qreal scale, QIcon::Mode mode, QIcon::State state) {
        const Look look = Looks::Current();
        if (look != Look::Written && mark_)
            return Marked(look).pixmap(size, scale, mode, state);
        QPixmap shown = own_.pixmap(size, scale, mode, state);
        if (look != Look::Written)
            shown.fill(Qt::transparent);
        return shown;
    }

    const QIcon& Marked(Look look) {
        QIcon& marked = marked_[static_cast<std::size_t>(look)];
        if (marked.isNull())
            marked = widgets::MarkIcon(*mark_, QColor::fromRgb(Colour(look, Paint::DialogButtonCaption)));
        return marked;
    }

    QIcon own_;
    std::optional<widgets::Mark> mark_;
    std::array<QIcon, lookCount> marked_;
};

// The program's own buttons are ringed in every look; a message box's, whose written look is the
// toolkit's, in the higher-contrast ones, where the style's faint mark in a colour made from the
// highlight would be the face's own.
bool Ringed(const QWidget* widget) {
    return dynamic_cast<const widgets::CommandButton*>(widget) || Looks::Current() != Look::Written;
}

} // namespace

Style::Style() : QProxyStyle(QStringLiteral("Fusion")) {}

void Style::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                        const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element == CE_PushButton && button && Ringed(widget)) {
        QStyleOptionButton plain = *button;
        plain.state &= ~State_HasFocus;
        QProxyStyle::drawControl(element, &plain, painter, widget);
        if (!(button->state & State_HasFocus))
            return;
        const QColor colour = button->palette.color(QPalette::ButtonText);
        if (button->text.isEmpty() && !button->icon.isNull()) {
            // The picture fills the face; the ring frames it where the style places it.
            const QRect contents = proxy()->subElementRect(SE_PushButtonContents, button, widget);
            const QSize picture = button->iconSize;
            widgets::DrawFocusRing(*painter,
                                   QRect(contents.x() + (contents.width() - picture.width()) / 2,
                                         contents.y() + (contents.height() - picture.height()) / 2,
                                         picture.width(), picture.height()),
                                   colour);
        } else {
            // One pixel of face between border and ring keeps the ring apart from a dark surround.
            widgets::DrawFocusRing(*painter, button->rect.adjusted(2, 2, -2, -2), colour);
        }
        return;
    }
    if (element == CE_CheckBox && button && dynamic_cast<const widgets::BoxAtRight*>(widget)) {
        // Qt's common check box drawing places the parts itself; they are drawn where this style puts
        // them. The parts look the same with and without the focus; a ring in the text's colour around
        // the text marks it, where the style's own mark would be a dim tint on the black.
        QStyleOptionButton part = *button;
        part.state &= ~State_HasFocus;
        part.rect = proxy()->subElementRect(SE_CheckBoxIndicator, button, widget);
        proxy()->drawPrimitive(PE_IndicatorCheckBox, &part, painter, widget);
        part.rect = proxy()->subElementRect(SE_CheckBoxContents, button, widget);
        proxy()->drawControl(CE_CheckBoxLabel, &part, painter, widget);
        if (button->state & State_HasFocus)
            widgets::DrawFocusRing(*painter, proxy()->subElementRect(SE_CheckBoxFocusRect, button, widget),
                                   button->palette.color(QPalette::WindowText));
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QRect Style::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const {
    const bool checkBox = element == SE_CheckBoxIndicator || element == SE_CheckBoxContents ||
                          element == SE_CheckBoxClickRect || element == SE_CheckBoxFocusRect;
    if (!checkBox || !dynamic_cast<const widgets::BoxAtRight*>(widget))
        return QProxyStyle::subElementRect(element, option, widget);
    // One rectangle: the text starts at its left edge, the box stands at its right edge, and the whole
    // rectangle takes the click. Assistive tools ask the style for the clickable area too, so they
    // report the same rectangle.
    const QRect whole = option->rect;
    const int boxWidth = proxy()->pixelMetric(PM_IndicatorWidth, option, widget);
    const int boxHeight = proxy()->pixelMetric(PM_IndicatorHeight, option, widget);
    const int spacing = proxy()->pixelMetric(PM_CheckBoxLabelSpacing, option, widget);
    const QRect box(whole.right() + 1 - boxWidth, whole.top() + (whole.height() - boxHeight) / 2, boxWidth,
                    boxHeight);
    const QRect contents(whole.left(), whole.top(), qMax(0, box.left() - spacing - whole.left()),
                         whole.height());
    switch (element) {
    case SE_CheckBoxIndicator:
        return box;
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
        return contents;
    }
}

QIcon Style::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    QIcon own = QProxyStyle::standardIcon(icon, option, widget);
    // A dialog button box asks for its buttons' pictures once, as it makes them.
    if (qobject_cast<const QDialogButtonBox*>(widget) && !own.isNull()) {
        const auto mark = icon == SP_DialogOkButton ? std::optional(widgets::Mark::Accept) : std::nullopt;
        return QIcon(new DialogButtonIcon(own, mark));
    }
    const Look look = Looks::Current();
    if (const auto sign = SignOf(icon); sign && look != Look::Written)
        return widgets::MarkIcon(*sign, QColor::fromRgb(Colour(look, Paint::DialogText)));
    return own;
}

} // namespace ui
