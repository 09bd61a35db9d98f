#pragma once

#include <QLineEdit>

namespace widgets {

// A one-line field that holds what the user enters to a few characters, while a longer text the program
// wrote stays whole until the user edits it. An edit that only removes characters keeps what is left; an
// edit that enters characters leaves at most `limit` of them in the field, the entered ones cut to fit.
// A character is what the user sees as one (an emoji, a flag, a letter with its accent) and is kept or
// dropped whole.
// Only edits the field makes while it handles one of its own events (keys, mouse, input method, drops,
// its context menu) are the user's; text set from outside, by the program or an assistive tool, is not
// limited. Whatever its text, the field shows all of it: a text too wide for the field's font is shown in
// the same face made just small enough.
class BusField : public QLineEdit {
public:
    BusField(const QString& text, QWidget* parent, int limit);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Limit;
    friend class Limit;

    // Cuts a user's edit to fit, given the text and cursor it would leave.
    bool Fit(QString& text, int& cursor) const;
    void FitFont();

    int limit_;
    bool handling_ = false;
    QString before_;
    QFont font_; // as set from outside; the one shown whenever the text fits in it
    bool fitting_ = false;
};

} // namespace widgets
