#pragma once

#include <QColor>
#include <QWidget>

namespace ui {

// A one-pixel vertical or horizontal line; it takes no input.
class Line : public QWidget {
public:
    Line(QWidget* parent, const char* name, QPoint from, QPoint to, QColor colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

} // namespace ui
