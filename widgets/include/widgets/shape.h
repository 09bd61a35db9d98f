#pragma once

#include <QWidget>

namespace widgets {

// A filled or outlined rectangle painted on its parent; it takes no input.
class Shape : public QWidget {
public:
    enum class Fill { None, Filled };

    // A filled shape is painted in its palette's window colour; the border is in its window text colour.
    Shape(QWidget* parent, const char* name, QRect geometry, Fill fill, int borderWidth = 1);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Fill fill_;
    int borderWidth_;
};

} // namespace widgets
