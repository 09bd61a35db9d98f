#include "busfield.h"

#include <QScopedValueRollback>
#include <QValidator>

namespace ui {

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
}

bool BusField::event(QEvent* event) {
    const QScopedValueRollback handling(handling_, true);
    const QScopedValueRollback before(before_, text());
    return QLineEdit::event(event);
}

// The entered characters end at the cursor, and what follows the cursor stood there before; before them
// stands as much of the old text's start as the edit kept. Whatever the edit removed stays removed.
bool BusField::Fit(QString& text, int& cursor) const {
    if (!handling_ || text.size() <= limit_ || text == before_)
        return true;
    const qsizetype tail = qMin<qsizetype>(text.size() - cursor, before_.size());
    qsizetype head = 0;
    while (head < cursor && head < before_.size() - tail && text[head] == before_[head])
        ++head;
    const qsizetype room = qMax<qsizetype>(0, limit_ - head - tail);
    const QString cut = text.left(head + room) + text.right(tail);
    if (cut == before_)
        return false; // nothing entered fits: the edit is refused as a whole
    text = cut;
    cursor = static_cast<int>(head + room);
    return true;
}

} // namespace ui
