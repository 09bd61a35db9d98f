#include "widgets/wholetext.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

namespace widgets {

namespace {

int TextFlags(const QLabel* label) {
    const int wrap = label->wordWrap() ? Qt::TextWordWrap : 0;
    return int(QStyle::visualAlignment(label->layoutDirection(), label->alignment())) | wrap;
}

// Whether `text`, set as the label sets it, needs no more room than the label's contents.
bool Fits(const QFontMetricsF& metrics, const QLabel* label, const QString& text) {
    const QRectF room = label->contentsRect();
    const QRectF needed =
        metrics.boundingRect(QRectF(room.topLeft(), QSizeF(room.width(), 1e6)), TextFlags(label), text);
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// Whether the label draws nothing but its text in its contents: what WholeText draws in its place.
bool Plain(const QLabel* label) {
    const Qt::TextFormat format = label->textFormat();
    const bool rich = format == Qt::RichText || format == Qt::MarkdownText ||
                      (format == Qt::AutoText && Qt::mightBeRichText(label->text()));
    // A negative indent means none for a label without a frame.
    return !rich && label->frameWidth() == 0 && label->margin() == 0 && label->indent() <= 0 &&
           !label->buddy();
}

} // namespace

QFont FittingFont(const QFont& font, const std::function<bool(const QFontMetricsF&)>& fits) {
    if (fits(QFontMetricsF(font)))
        return font;
    QFont smaller = font;
    // Whole pixels: every size tried is one the raster draws crisply.
    for (int pixels = QFontInfo(font).pixelSize() - 1; pixels > 1; --pixels) {
        smaller.setPixelSize(pixels);
        if (fits(QFontMetricsF(smaller)))
            return smaller;
    }
    smaller.setPixelSize(1);
    return smaller;
}

WholeText::WholeText(QLabel* label) : QObject(label), label_(label) {
    if (!Plain(label))
        throw UnfitLabel("only a plain caption can be drawn whole: " + label->objectName().toStdString());
    label->installEventFilter(this);
}

// Judged as each frame is drawn, so a new caption, font or size is always taken into account; the
// measuring is done again only when one of them has changed.
bool WholeText::eventFilter(QObject* watched, QEvent* event) {
    if (watched != label_ || event->type() != QEvent::Paint || !Plain(label_))
        return false;
    const QString text = label_->text();
    const QFont own = label_->font();
    const QRect room = label_->contentsRect();
    const int flags = TextFlags(label_);
    if (text != text_ || own != own_ || room != room_ || flags != flags_) {
        text_ = text;
        own_ = own;
        room_ = room;
        flags_ = flags;
        fitted_ = FittingFont(own, [&](const QFontMetricsF& metrics) { return Fits(metrics, label_, text); });
    }
    if (fitted_ == own)
        return false;
    // As the label draws a plain caption, in the smaller font.
    QPainter painter(label_);
    painter.setFont(fitted_);
    QStyleOption option;
    option.initFrom(label_);
    label_->style()->drawItemText(&painter, room, flags, option.palette, label_->isEnabled(), text,
                                  label_->foregroundRole());
    return true;
}

} // namespace widgets
