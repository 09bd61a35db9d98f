#include "shortcuts.h"

#include "guard.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>

namespace ui {

namespace {

// A line edit claims the Copy keys for itself even with nothing selected; without a selection it is kept
// from claiming them, so that the window's shortcut gets them. Qt's item views leave them to shortcuts.
class CopyKeysFilter : public QObject {
public:
    CopyKeysFilter(QWidget* window, QLineEdit* field) : QObject(window), field_(field) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride ||
            !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
            return false;
        return watched == field_ && !field_->hasSelectedText();
    }

private:
    QLineEdit* field_;
};

} // namespace

void AddCopyKeys(QWidget* window, QLineEdit* field, std::function<void()> copy) {
    auto* shortcut = new QShortcut(QKeySequence::Copy, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, Guard(window, std::move(copy)));
    field->installEventFilter(new CopyKeysFilter(window, field));
}

void AddQuitKeys(QWidget* window) {
    auto* shortcut = new QShortcut(QKeySequence::Quit, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, [window] { window->close(); });
}

} // namespace ui
