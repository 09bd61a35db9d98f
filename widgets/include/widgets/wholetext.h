#pragma once

#include <QFont>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <stdexcept>

class QFontMetricsF;
class QLabel;

namespace widgets {

// The font in which `fits` holds: `font` itself where it does, else the largest smaller size of the same
// face, down to one pixel.
QFont FittingFont(const QFont& font, const std::function<bool(const QFontMetricsF&)>& fits);

// A label WholeText cannot draw as the label itself would.
class UnfitLabel : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Keeps a label's whole caption in sight in the label's fixed place. A caption that fits is drawn by the
// label itself, as ever; one that would be cut is drawn in the label's face, colour and alignment at the
// largest size that shows all of it. The label's own font and text stay as set, so what assistive tools
// read does not change.
// Only a plain caption is drawn so: plain text without frame, margin, indent or buddy. Any other label is
// refused with UnfitLabel; one that becomes so later is left to draw itself, cut or not.
class WholeText : public QObject {
public:
    explicit WholeText(QLabel* label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* label_;
    // What the last frame was measured for, and the font it was drawn in.
    QString text_;
    QFont own_;
    QRect room_;
    int flags_ = -1;
    QFont fitted_;
};

} // namespace widgets
