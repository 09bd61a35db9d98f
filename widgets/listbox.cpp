#include "widgets/listbox.h"

#include "widgets/focusring.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace widgets {

namespace {

// Draws every line of the list as the style does when the list does not have the focus, and rings the
// current line when it does. The style's own mark for the current line is a faint tint. The ring takes the
// list's bright text colour, which the style draws nothing else in: the window text colour is its scroll
// bar's arrows, which must stand apart from the bar's buttons, while the ring must stand apart from the
// chosen line and the list alike.
class FocusRingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem plain = option;
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
        if (option.state & QStyle::State_HasFocus)
            DrawFocusRing(*painter, option.rect, option.palette.color(QPalette::BrightText));
    }
};

} // namespace

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new FocusRingDelegate(this));
}

// A list view reports its new current line as focused whenever it changes, also when the program chose
// the line while the keyboard focus is in another element. Screen readers would then say the focus moved
// to the list while typing still goes elsewhere. That report is all QListView adds to the item view's own
// handling (QListWidget adds nothing at all), so without the focus the item view handles the change alone.
void ListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (hasFocus())
        QListWidget::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

void ListBox::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (!hasFocus() || currentIndex().isValid())
        return;
    QPainter painter(viewport());
    DrawFocusRing(painter, QRect(0, 0, viewport()->width(), LineHeight()),
                  palette().color(QPalette::BrightText));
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

} // namespace widgets
