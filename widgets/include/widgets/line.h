#pragma once

#include <QWidget>
#include <stdexcept>

namespace widgets {

// A line that is neither vertical nor horizontal, which Line cannot draw.
class LineError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A one-pixel vertical or horizontal line in its palette's window text colour; it takes no input. Ends
// that would make it lean are refused with LineError.
class Line : public QWidget {
public:
    Line(QWidget* parent, const char* name, QPoint from, QPoint to);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace widgets
