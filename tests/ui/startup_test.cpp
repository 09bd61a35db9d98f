#include "ui/startup.h"
#include "uitest.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Counts the times a window of the given name is shown or painted.
class ShownWatch : public QObject {
public:
    explicit ShownWatch(const char* name) : name_(QString::fromLatin1(name)) {
        qApp->installEventFilter(this);
    }
    ~ShownWatch() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Paint) &&
            watched->objectName() == name_)
            ++shown;
        return false;
    }

private:
    QString name_;
};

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
    ShownWatch watch("frmNote");
    Start();
    EXPECT_TRUE(Visible("frmMain"));
    EXPECT_EQ(nullptr, Window("frmNote"));
    EXPECT_EQ(0, watch.shown) << "the notice is never drawn";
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
        Start();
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
