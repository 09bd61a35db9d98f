#include "shortcuts.h"

#include "guard.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>

namespace ui {

namespace {

// Elements that claim the Copy keys for themselves, by accepting the shortcut override, are kept from
// claiming them, so that the window's shortcut gets them.
class CopyKeysFilter : public QObject {
public:
    CopyKeysFilter(QWidget* window, QLineEdit* field) : QObject(window), field_(field) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride ||
            !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
            return false;
        return watched != field_ || !field_->hasSelectedText();
    }

private:
    QLineEdit* field_;
};

} // namespace

void AddCopyKeys(QWidget* window, QLineEdit* field, std::function<void()> copy) {
    auto* shortcut = new QShortcut(QKeySequence::Copy, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, Guard(window, std::move(copy)));
    auto* filter = new CopyKeysFilter(window, field);
    field->installEventFilter(filter);
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
        view->installEventFilter(filter);
}

void AddQuitKeys(QWidget* window) {
    auto* shortcut = new QShortcut(QKeySequence::Quit, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, [window] { window->close(); });
}

} // namespace ui
