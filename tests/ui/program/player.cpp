// Plays a user's steps inside the real program. Qt loads it as an input plugin named in the environment
// (QT_QPA_GENERIC_PLUGINS=ostrelplayer:STEP+STEP...), so the program itself runs unchanged. Every step
// waits until its window is on screen; mouse clicks go through the window as a real mouse's do, and the
// close box is the close request a window manager sends. What the program shows is written to standard
// output, one line each: "shown NAME" for a window, "box TITLE | TEXT" for a message box (answered at
// once), "done STEP" for each step played.
//
// Steps: tick (the notice's check box), ok, closenote (the notice closed otherwise than by OK), exit,
// closebox (the calculator's close box), heading (ten clicks on the heading), and note:KEY or main:KEY,
// a key pressed in the notice or the calculator, where KEY is Tab, Space, Return or Enter (keypad), and
// rmdir (the program's working folder removed once the notice shows, as from another shell), and platform
// (says "platform NAME, QT_QPA_PLATFORM VALUE": the platform Qt runs on, and what programs started from the
// process would inherit, "unset" when nothing).

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGenericPlugin>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {

void Say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QWidget* ShownWindow(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String(name) && window->isVisible() && window->windowHandle() &&
            window->windowHandle()->isExposed())
            return window;
    return nullptr;
}

class Player : public QObject {
public:
    explicit Player(const QString& steps) : steps_(steps.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        qApp->installEventFilter(this);
        connect(&timer_, &QTimer::timeout, this, &Player::Tick);
        timer_.start(20);
        // A timer never fires again while its own handler runs, and a step may open a modal box: the
        // boxes have a timer of their own.
        connect(&boxTimer_, &QTimer::timeout, this, &Player::Answer);
        boxTimer_.start(20);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow() && !watched->objectName().isEmpty())
            Say(QStringLiteral("shown ") + watched->objectName());
        return false;
    }

private:
    void Answer() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            Say(QStringLiteral("box %1 | %2").arg(box->windowTitle(), box->text()));
            box->accept();
        }
    }

    void Tick() {
        if (steps_.isEmpty() || QApplication::activeModalWidget())
            return;
        const QString step = steps_.front();
        if (Play(step)) {
            steps_.removeFirst();
            Say(QStringLiteral("done ") + step);
        }
    }

    // Clicks the element `name` of the window `window`; false while the window is not on screen.
    static bool Click(const char* window, const char* name, int times = 1) {
        QWidget* top = ShownWindow(window);
        QWidget* element = top ? top->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
        if (!element)
            return false;
        const QPoint at = element->mapTo(top, element->rect().center());
        QWindow* handle = top->windowHandle();
        for (int i = 0; i < times; ++i)
            QTest::mouseClick(handle, Qt::LeftButton, {}, at, 500); // apart: single clicks
        return true;
    }

    // Presses a key in the window `window`, which passes it to its focused element.
    static bool Press(const char* window, const QString& key) {
        QWidget* top = ShownWindow(window);
        if (!top || !top->isActiveWindow())
            return false;
        if (key == QLatin1String("Tab"))
            QTest::keyClick(top->windowHandle(), Qt::Key_Tab);
        else if (key == QLatin1String("Space"))
            QTest::keyClick(top->windowHandle(), Qt::Key_Space);
        else if (key == QLatin1String("Return"))
            QTest::keyClick(top->windowHandle(), Qt::Key_Return);
        else if (key == QLatin1String("Enter"))
            QTest::keyClick(top->windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
        else
            Say(QStringLiteral("unknown key ") + key);
        return true;
    }

    static bool Close(const char* window) {
        QWidget* top = ShownWindow(window);
        if (!top)
            return false;
        QCloseEvent close;
        QCoreApplication::sendEvent(top->windowHandle(), &close);
        return true;
    }

    bool Play(const QString& step) {
        if (step == QLatin1String("tick"))
            return Click("frmNote", "chk");
        if (step == QLatin1String("ok"))
            return Click("frmNote", "Command1");
        if (step == QLatin1String("closenote"))
            return Close("frmNote");
        if (step == QLatin1String("exit"))
            return Click("frmMain", "cmdExit");
        if (step == QLatin1String("closebox"))
            return Close("frmMain");
        if (step == QLatin1String("heading"))
            return Click("frmMain", "l1", 10);
        if (step == QLatin1String("platform")) {
            Say(QStringLiteral("platform %1, QT_QPA_PLATFORM %2")
                    .arg(QGuiApplication::platformName(), qEnvironmentVariableIsSet("QT_QPA_PLATFORM")
                                                              ? qEnvironmentVariable("QT_QPA_PLATFORM")
                                                              : QStringLiteral("unset")));
            return true;
        }
        if (step == QLatin1String("rmdir"))
            return ShownWindow("frmNote") && QDir(QDir::currentPath()).removeRecursively();
        if (step.startsWith(QLatin1String("note:")))
            return Press("frmNote", step.mid(5));
        if (step.startsWith(QLatin1String("main:")))
            return Press("frmMain", step.mid(5));
        Say(QStringLiteral("unknown step ") + step);
        steps_.clear();
        return false;
    }

    QStringList steps_;
    QTimer timer_;
    QTimer boxTimer_;
};

} // namespace

class PlayerPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "player.json")

public:
    QObject* create(const QString& key, const QString& steps) override {
        return key.compare(QLatin1String("ostrelplayer"), Qt::CaseInsensitive) == 0 ? new Player(steps)
                                                                                    : nullptr;
    }
};

#include "player.moc"
