#include "screenwatch.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace widgets {

namespace {

// A widget has no window of its own to listen to until its top-level window is first shown, and that
// window may be made again later; every showing looks whether it is still the one listened to.
class ScreenWatch : public QObject {
public:
    ScreenWatch(QWidget* widget, std::function<void()> moved)
        : QObject(widget), widget_(widget), moved_(std::move(moved)), screen_(widget->screen()) {
        widget->installEventFilter(this);
        Follow();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            Follow();
        return false;
    }

private:
    void Follow() {
        QWindow* window = widget_->window()->windowHandle();
        if (!window || window == window_)
            return;
        disconnect(connection_);
        window_ = window;
        connection_ =
            connect(window, &QWindow::screenChanged, this, [this](QScreen* screen) { Moved(screen); });
        Moved(window->screen());
    }

    void Moved(QScreen* screen) {
        if (screen == screen_)
            return;
        screen_ = screen;
        moved_();
    }

    QWidget* widget_;
    std::function<void()> moved_;
    QPointer<QScreen> screen_;
    QPointer<QWindow> window_;
    QMetaObject::Connection connection_;
};

} // namespace

void WatchScreen(QWidget* widget, std::function<void()> moved) {
    new ScreenWatch(widget, std::move(moved));
}

} // namespace widgets
