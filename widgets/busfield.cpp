#include "widgets/busfield.h"

#include "screenwatch.h"
#include "widgets/wholetext.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QScopedValueRollback>
#include <QTextBoundaryFinder>
#include <QValidator>

namespace widgets {

namespace {

// What the user sees as one character may take several code units: an emoji, a flag, a letter with its
// accent.
qsizetype Characters(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// The first `count` characters of `text`.
QString FirstCharacters(const QString& text, qsizetype count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (; count > 0; --count) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            break;
        end = next;
    }
    return text.left(end);
}

} // namespace

// Qt asks a validator about every change of the text, within the edit that makes it; this one hands the
// question to the field.
class BusField::Limit : public QValidator {
public:
    explicit Limit(BusField* field) : QValidator(field), field_(field) {}

    State validate(QString& input, int& pos) const override {
        try {
            return field_->Fit(input, pos) ? Acceptable : Invalid;
        } catch (...) {
            return Acceptable; // Qt cannot unwind through its text editing; the edit stands as made
        }
    }

private:
    BusField* field_;
};

BusField::BusField(const QString& text, QWidget* parent, int limit) : QLineEdit(text, parent), limit_(limit) {
    setValidator(new Limit(this));
    font_ = font();
    connect(this, &QLineEdit::textChanged, this, &BusField::FitFont);
    // Text is laid out at the screen's own size, so what fits on one screen may not on another.
    WatchScreen(this, [this] { FitFont(); });
}

void BusField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::FontChange && !fitting_)
        font_ = font();
    if ((type == QEvent::FontChange && !fitting_) || type == QEvent::StyleChange)
        FitFont();
}

// Judged as the line edit judges whether its text fits: the text's advance and a pixel for the cursor,
// within two pixels of each side. Where the text is wider, the line edit scrolls it and cuts its first or
// last character.
void BusField::FitFont() {
    const QString shown = text();
    const QRectF room = contentsRect().marginsRemoved(textMargins());
    const QFont fitted = FittingFont(font_, [&](const QFontMetricsF& metrics) {
        return qRound(metrics.horizontalAdvance(shown)) + 1 <= room.width() - 4 &&
               metrics.height() <= room.height();
    });
    if (fitted == font())
        return;
    const QScopedValueRollback fitting(fitting_, true);
    setFont(fitted);
}

bool BusField::event(QEvent* event) {
    const QScopedValueRollback handling(handling_, true);
    const QScopedValueRollback before(before_, text());
    const bool handled = QLineEdit::event(event);
    if (event->type() == QEvent::Resize)
        FitFont();
    return handled;
}

// The entered characters end at the cursor, and what follows the cursor stood there before; before them
// stands as much of the old text's start as the edit kept. Whatever the edit removed stays removed.
bool BusField::Fit(QString& text, int& cursor) const {
    if (!handling_ || text == before_ || Characters(text) <= limit_)
        return true;
    const qsizetype tail = qMin<qsizetype>(text.size() - cursor, before_.size());
    qsizetype head = 0;
    while (head < cursor && head < before_.size() - tail && text[head] == before_[head])
        ++head;
    // An accent entered after a kept letter belongs to the entered character.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(head);
    if (!finder.isAtBoundary())
        head = finder.toPreviousBoundary();
    const QString start = text.left(head);
    const QString entered = text.mid(head, cursor - head);
    const QString end = text.right(tail);
    QString kept;
    QString cut;
    // A mark entered next to the kept text joins a character there rather than making one, so the count
    // of the whole decides.
    for (qsizetype room = qMax<qsizetype>(0, limit_ - Characters(start) - Characters(end)); room >= 0;
         --room) {
        kept = FirstCharacters(entered, room);
        cut = start + kept + end;
        if (Characters(cut) <= limit_)
            break;
    }
    if (cut == before_)
        return false; // nothing entered fits: the edit is refused as a whole
    text = cut;
    cursor = static_cast<int>(head + kept.size());
    return true;
}

} // namespace widgets
