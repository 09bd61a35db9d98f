#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

namespace ui {

// A filled or outlined rectangle painted on its parent; it takes no input.
class Shape : public QWidget {
public:
    Shape(QWidget* parent, const char* name, QRect geometry, std::optional<QColor> fill, QColor border,
          int borderWidth = 1);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> fill_;
    QColor border_;
    int borderWidth_;
};

} // namespace ui
