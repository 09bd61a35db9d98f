#include "widgets/anchoredbutton.h"

#include <QMouseEvent>

namespace widgets {

AnchoredButton::AnchoredButton(const QString& text, QWidget* parent, QPoint rest)
    : CommandButton(text, parent), rest_(rest), placedAt_(rest) {}

bool AnchoredButton::hitButton(const QPoint& pos) const {
    return CommandButton::hitButton(pos + placedAt_ - rest_);
}

void AnchoredButton::mousePressEvent(QMouseEvent* event) {
    placedAt_ = pos();
    emit mouseDown();
    CommandButton::mousePressEvent(event);
}

void AnchoredButton::mouseMoveEvent(QMouseEvent* event) {
    placedAt_ = pos();
    CommandButton::mouseMoveEvent(event);
}

void AnchoredButton::mouseReleaseEvent(QMouseEvent* event) {
    placedAt_ = pos();
    emit mouseUp();
    CommandButton::mouseReleaseEvent(event);
}

} // namespace widgets
