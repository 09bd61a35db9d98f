#pragma once

#include "widgets/commandbutton.h"

namespace widgets {

// A command button its window moves while a mouse button holds it down. It tells of every press and
// release of any mouse button (MouseDown and MouseUp, both before the click), and judges every move and
// the release against the place it rests at, not the place it was moved to: a hand that wobbles near its
// edge, or follows the moved face, still clicks.
class AnchoredButton : public CommandButton {
    Q_OBJECT

public:
    AnchoredButton(const QString& text, QWidget* parent, QPoint rest);

signals:
    void mouseDown();
    void mouseUp();

protected:
    bool hitButton(const QPoint& pos) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint rest_;
    // Where the button stood when the mouse event being handled was placed in its coordinates.
    QPoint placedAt_;
};

} // namespace widgets
