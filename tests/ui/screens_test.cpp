#include "ui/frmmain.h"
#include "uitest.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

// The cursor's picture in device pixels.
QSize DeviceSize(const QWidget* widget) {
    return widget->cursor().pixmap().size();
}

class TwoScreensTest : public UiTest {};

} // namespace

// Run with two screens of ratios 1 and 2 (two_screens.json): the picture cursors of the step buttons are
// made again for the screen the window moves to.
TEST_F(TwoScreensTest, PictureCursorsFollowTheirWindowToAnotherScreen) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2 || screens.at(0)->devicePixelRatio() != 1.0 ||
        screens.at(1)->devicePixelRatio() != 2.0)
        GTEST_SKIP() << "needs two screens of ratios 1 and 2";
    auto* main = new ui::frmMain;
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    main->windowHandle()->setScreen(screens.at(0));
    auto* up = Find<QPushButton>(main, "Up");
    auto* down = Find<QPushButton>(main, "DN");
    EXPECT_EQ(QSize(16, 16), DeviceSize(up));
    EXPECT_EQ(QSize(16, 16), DeviceSize(down));

    main->windowHandle()->setScreen(screens.at(1));
    ASSERT_TRUE(WaitFor([&] { return main->screen() == screens.at(1); }));
    EXPECT_EQ(QSize(32, 32), DeviceSize(up));
    EXPECT_EQ(QSize(32, 32), DeviceSize(down));

    main->windowHandle()->setScreen(screens.at(0));
    ASSERT_TRUE(WaitFor([&] { return main->screen() == screens.at(0); }));
    EXPECT_EQ(QSize(16, 16), DeviceSize(up));
}
