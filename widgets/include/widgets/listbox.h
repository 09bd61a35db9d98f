#pragma once

#include <QListWidget>

namespace widgets {

// A list box that frames its current line while it has the focus, and the place of its first line when
// there is no current line, so that the focus shows also in an empty list. It tells assistive tools that
// the focus moved to a new current line only while it has the focus itself.
// The frame is drawn in the list's bright text colour (QPalette::BrightText), which the list does not use
// otherwise, so that it can differ from the colours of both the lines and the chosen line.
class ListBox : public QListWidget {
public:
    explicit ListBox(QWidget* parent);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int LineHeight();
};

} // namespace widgets
