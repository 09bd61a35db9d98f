#include "desktop/contrastportal.h"
#include "ui/startup.h"
#include "uitest.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Counts the events that `counts` picks out among those sent to objects of the given name.
class EventWatch : public QObject {
public:
    EventWatch(const char* name, std::function<bool(const QEvent*)> counts)
        : name_(QString::fromLatin1(name)), counts_(std::move(counts)) {
        qApp->installEventFilter(this);
    }
    ~EventWatch() override { qApp->removeEventFilter(this); }
    int seen = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched->objectName() == name_ && counts_(event))
            ++seen;
        return false;
    }

private:
    QString name_;
    std::function<bool(const QEvent*)> counts_;
};

// Counts the times a window of the given name is shown or painted.
EventWatch ShownWatch(const char* name) {
    return {name, [](const QEvent* e) {
                return e->type() == QEvent::Show || e->type() == QEvent::Paint;
            }};
}

// Counts the elements added to windows of the given name.
EventWatch BuildWatch(const char* name) {
    return {name, [](const QEvent* e) {
                return e->type() == QEvent::ChildAdded &&
                       static_cast<const QChildEvent*>(e)->child()->isWidgetType();
            }};
}

class StartupTest : public UiTest {
protected:
    // Starts the program as its main function does and lets pending work run.
    void Start() {
        ui::Start();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    static bool Visible(const char* name) {
        QWidget* window = Window(name);
        return window && window->isVisible();
    }

    void PressOk(bool ticked) {
        QWidget* note = Window("frmNote");
        ASSERT_NE(nullptr, note);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(note));
        if (ticked)
            QTest::mouseClick(Find<QCheckBox>(note, "chk"), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>(note, "Command1"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST_F(StartupTest, FirstStartShowsTheNoticeAndOkWithTheBoxClearKeepsShowingIt) {
    Start();
    EXPECT_TRUE(Visible("frmNote"));
    EXPECT_EQ(nullptr, Window("frmMain"));

    PressOk(false);
    EXPECT_EQ(QByteArray(" 0 \r\n"), PrefFile());
    EXPECT_TRUE(Visible("frmMain"));
    EXPECT_FALSE(Visible("frmNote"));

    CloseAllWindows();
    Start();
    EXPECT_TRUE(Visible("frmNote"));
    EXPECT_EQ(nullptr, Window("frmMain"));
}

TEST_F(StartupTest, OkWithTheBoxTickedSkipsTheNoticeFromThenOn) {
    Start();
    PressOk(true);
    EXPECT_EQ(QByteArray(" 1 \r\n"), PrefFile());
    EXPECT_TRUE(Visible("frmMain"));

    CloseAllWindows();
    EventWatch watch = ShownWatch("frmNote");
    EventWatch built = BuildWatch("frmNote");
    Start();
    EXPECT_TRUE(Visible("frmMain"));
    EXPECT_EQ(nullptr, Window("frmNote"));
    EXPECT_EQ(0, watch.seen) << "the notice is never drawn";
    EXPECT_EQ(0, built.seen) << "nor are its elements made";
}

TEST_F(StartupTest, OnlyAStoredOneSkipsTheNotice) {
    const struct {
        QByteArray content;
        bool skip;
    } cases[] = {
        {" 1 \r\n", true}, {"1", true}, {" 0 \r\n", false}, {"2", false}, {"", false}, {"junk", false},
    };
    for (const auto& c : cases) {
        PutPrefFile(c.content);
        EventWatch built = BuildWatch("frmNote");
        Start();
        EXPECT_EQ(c.skip ? 0 : 5, built.seen) << c.content.toStdString();
        EXPECT_EQ(c.skip, Visible("frmMain")) << c.content.toStdString();
        EXPECT_EQ(!c.skip, Visible("frmNote")) << c.content.toStdString();
        CloseAllWindows();
    }
}

TEST_F(StartupTest, UnsavedChoiceIsReportedAndTheCalculatorStillOpens) {
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("mivo.dat")));
    Start();
    EXPECT_TRUE(Visible("frmNote"));
    PressOk(true);
    const auto seen = boxes.Take();
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(QMessageBox::Warning, seen[0].icon);
    EXPECT_TRUE(seen[0].text.startsWith(QStringLiteral("Your choice could not be saved")))
        << seen[0].text.toStdString();
    EXPECT_TRUE(Visible("frmMain"));
    EXPECT_FALSE(Visible("frmNote"));
}

TEST_F(StartupTest, ClosingTheNoticeOtherwiseLeavesNoWindow) {
    Start();
    Window("frmNote")->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(nullptr, Window("frmMain"));
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    EXPECT_EQ(QByteArray("<no file>"), PrefFile());
}

TEST_F(StartupTest, NoticeLooksAsDesigned) {
    Start();
    QWidget* note = Window("frmNote");
    ASSERT_NE(nullptr, note);
    EXPECT_EQ(QStringLiteral("IMPORTANT"), note->windowTitle());
    EXPECT_TRUE(note->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(QSize(235, 176), note->size());
    EXPECT_EQ(QRect(104, 152, 121, 17), Find<QWidget>(note, "chk")->geometry());
    EXPECT_EQ(QRect(8, 150, 41, 20), Find<QWidget>(note, "Command1")->geometry());
    EXPECT_FALSE(Find<QCheckBox>(note, "chk")->isChecked());

    const QImage image = note->grab().toImage();
    EXPECT_EQ(QColor(0xC0, 0xFF, 0xFF), image.pixelColor(1, 1)) << "frame";
    EXPECT_EQ(QColor(0xC0, 0xFF, 0xFF), image.pixelColor(233, 100)) << "frame";
    EXPECT_EQ(QColor(0xC0, 0xFF, 0xFF), image.pixelColor(100, 174)) << "frame";
    EXPECT_EQ(QColor(Qt::black), image.pixelColor(5, 100)) << "background";

    // Every word of the warning and of the check box is visible.
    auto* message = Find<QLabel>(note, "Label1");
    EXPECT_LE(NeededRoom(message, message->text()).height(), message->contentsRect().height());
    EXPECT_LE(Find<QWidget>(note, "chk")->sizeHint().width(), 121);

    note->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(note));
    EXPECT_EQ(QStringLiteral("Command1"), QApplication::focusWidget()->objectName());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QStringLiteral("chk"), QApplication::focusWidget()->objectName());
}

TEST_F(StartupTest, KeyboardOkOpensTheCalculator) {
    Start();
    QWidget* note = Window("frmNote");
    note->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(note));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(WaitFor([] { return Visible("frmMain"); }));
    EXPECT_EQ(QByteArray(" 0 \r\n"), PrefFile());
}

TEST_F(StartupTest, EnterOnOkOpensTheCalculatorAndEnterOnTheBoxDoesNothing) {
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Return, Qt::NoModifier},
                                                              {Qt::Key_Enter, Qt::KeypadModifier}};
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "keypad Enter");
        Start();
        QWidget* note = Window("frmNote");
        ASSERT_NE(nullptr, note);
        note->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(note));
        auto* chk = Find<QCheckBox>(note, "chk");
        chk->setFocus();
        QTest::keyClick(note->windowHandle(), key, modifiers);
        EXPECT_FALSE(chk->isChecked());
        EXPECT_TRUE(Visible("frmNote"));
        EXPECT_EQ(QByteArray("<no file>"), PrefFile());

        Find<QPushButton>(note, "Command1")->setFocus();
        QTest::keyClick(note->windowHandle(), key, modifiers);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(Visible("frmMain"));
        EXPECT_EQ(nullptr, Window("frmNote"));
        EXPECT_EQ(QByteArray(" 0 \r\n"), PrefFile());
        CloseAllWindows();
        QFile::remove(QStringLiteral("mivo.dat"));
    }
}

// The check box is its whole rectangle, for the mouse and for assistive tools alike.
TEST_F(StartupTest, TheWholeCheckBoxTicks) {
    Start();
    QWidget* note = Window("frmNote");
    ASSERT_NE(nullptr, note);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note));
    auto* chk = Find<QCheckBox>(note, "chk");
    const QPoint corner(104, 152); // top-left corner of the box's 121 x 17 rectangle in the notice
    ASSERT_EQ(QRect(corner, QSize(121, 17)), chk->geometry());

    const struct {
        QPoint at; // from the corner
        bool ticks;
    } cases[] = {
        {{0, 0}, true},    {{0, 16}, true},   {{5, 8}, true},    {{13, 8}, true},   {{60, 1}, true},
        {{106, 8}, true},  {{114, 8}, true},  {{120, 0}, true},  {{120, 16}, true}, {{-1, 8}, false},
        {{121, 8}, false}, {{60, -1}, false}, {{60, 17}, false},
    };
    for (const auto& c : cases) {
        const bool before = chk->isChecked();
        QTest::mouseClick(note->windowHandle(), Qt::LeftButton, {}, corner + c.at);
        EXPECT_EQ(c.ticks, chk->isChecked() != before) << c.at.x() << ',' << c.at.y();
    }
    // A press inside that is released outside ticks nothing.
    const bool before = chk->isChecked();
    QTest::mousePress(note->windowHandle(), Qt::LeftButton, {}, corner + QPoint(5, 8));
    QTest::mouseMove(note->windowHandle(), corner + QPoint(5, 20));
    QTest::mouseRelease(note->windowHandle(), Qt::LeftButton, {}, corner + QPoint(5, 20));
    EXPECT_EQ(before, chk->isChecked());

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(chk);
    ASSERT_NE(nullptr, accessible);
    EXPECT_EQ(QAccessible::CheckBox, accessible->role());
    EXPECT_EQ(QRect(chk->mapToGlobal(QPoint(0, 0)), QSize(121, 17)), accessible->rect());

    // The text starts at the left edge and the box stands at the right edge.
    chk->setChecked(false);
    const QImage image = chk->grab().toImage();
    const auto lit = [&](int from, int to) {
        int count = 0;
        for (int x = from; x <= to; ++x)
            for (int y = 0; y < image.height(); ++y)
                count += qGray(image.pixel(x, y)) > 160;
        return count;
    };
    EXPECT_GT(lit(0, 3), 0) << "text at the left edge";
    EXPECT_GT(lit(110, 120), 20) << "the box at the right edge";

    // Reached by the keyboard, it shows that it has the focus.
    note->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(note));
    Find<QWidget>(note, "Command1")->setFocus();
    const QImage unfocused = chk->grab().toImage();
    QTest::keyClick(note->windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(chk, QApplication::focusWidget());
    EXPECT_NE(unfocused, chk->grab().toImage());
}

// The desktop's contrast setting is asked for only once the first window has been painted, so that nothing
// on the session bus can delay it; after that, the program follows the setting.
TEST_F(StartupTest, DesktopContrastIsAskedForAfterTheFirstPaint) {
    QTemporaryDir nobody;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(nobody.filePath("bus")));
    const auto askers = [] {
        return qApp->findChildren<desktop::ContrastPortal*>(Qt::FindDirectChildrenOnly);
    };
    const auto asking = [&] {
        return askers().size();
    };
    // Also after a failed assertion, so that the tests after this one start without a bus or an asker.
    const auto cleanup = qScopeGuard([&] {
        qDeleteAll(askers());
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    });
    std::vector<qsizetype> askingAtPaint;
    EventWatch paints("frmNote", [&](const QEvent* e) {
        if (e->type() == QEvent::Paint)
            askingAtPaint.push_back(asking());
        return false;
    });

    desktop::FollowDesktopContrast([](const desktop::DesktopSettings&) {});
    QCoreApplication::processEvents();
    EXPECT_EQ(0, asking()) << "asked before any window was shown";
    Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window("frmNote")));
    EXPECT_TRUE(WaitFor([&] { return asking() == 1; })) << asking() << " askers after the first paint";
    ASSERT_FALSE(askingAtPaint.empty());
    EXPECT_EQ(0, askingAtPaint.front()) << "asked before the first paint";
}
