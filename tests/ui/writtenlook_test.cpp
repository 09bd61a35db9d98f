#include "calculatortest.h"
#include "ui/startup.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QVersionNumber>

// The written look, the one the program shows unless the desktop asks for higher contrast, compared pixel
// for pixel with renders of the windows, so that a pixel moved or recoloured anywhere fails. Each Qt
// release draws a few parts of its Fusion style differently and rasterises glyphs with another FreeType
// (Qt 6.8 moves the list's scroll arrows by a pixel and smooths glyph edges otherwise), so the renders are
// kept for each Qt minor release the project is built with, in renders/qtMAJOR.MINOR: those of Qt 6.4 were
// saved from the program as it was before the higher-contrast looks existed, and the others differ from
// them only in those parts, as looked at side by side when they were saved. Under a Qt with no renders
// yet the test is skipped, as when a distribution builds the package with a newer Qt, and fails in the
// full check. With OSTREL_SAVE_RENDERS set to a folder, the renders are written there instead.
namespace {

QString RenderDir() {
    const QVersionNumber qt = QVersionNumber::fromString(QLatin1String(qVersion()));
    return QStringLiteral(RENDER_DIR "/qt%1.%2").arg(qt.majorVersion()).arg(qt.minorVersion());
}

class WrittenLookTest : public MainWindowTest {
protected:
    static QImage Render(QWidget* window) {
        return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    static void Check(const QImage& render, const char* scene) {
        const QString name =
            QStringLiteral("%1@%2x.png").arg(QLatin1String(scene)).arg(render.devicePixelRatio());
        const QString saveTo = qEnvironmentVariable("OSTREL_SAVE_RENDERS");
        if (!saveTo.isEmpty()) {
            ASSERT_TRUE(render.save(QDir(saveTo).filePath(name)));
            return;
        }
        if (!QDir(RenderDir()).exists()) {
            if (qEnvironmentVariableIsSet("OSTREL_FULL_CHECK"))
                FAIL() << "no renders for Qt " << qVersion() << " in " << RenderDir().toStdString();
            GTEST_SKIP() << "no renders for Qt " << qVersion() << " in " << RenderDir().toStdString();
        }
        const QImage before = QImage(RenderDir() + u'/' + name).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(before.isNull()) << name.toStdString();
        ASSERT_EQ(before.size(), render.size()) << name.toStdString();
        int differ = 0;
        QPoint first;
        for (int y = 0; y < render.height(); ++y)
            for (int x = 0; x < render.width(); ++x)
                if (render.pixel(x, y) != before.pixel(x, y) && differ++ == 0)
                    first = {x, y};
        EXPECT_EQ(0, differ) << name.toStdString() << ", first at " << first.x() << "," << first.y();
    }
};

TEST_F(WrittenLookTest, CalculatorAsBefore) {
    Open();
    Activate();
    Check(Render(main), "calculator");
    // Results, the chosen multiplier in the focused list, then with the focus on Calculate.
    QTest::mouseClick(cmdCalc, Qt::LeftButton);
    ClickItem(4);
    ASSERT_TRUE(lstMult->hasFocus());
    // On an X server the pointer stays where it clicked, and the list would show it hovering.
    QTest::mouseMove(main, QPoint(1, 1));
    Check(Render(main), "calculator-chosen");
    cmdCalc->setFocus();
    Check(Render(main), "calculator-chosen-unfocused");
}

TEST_F(WrittenLookTest, NoticeAsBefore) {
    ui::Start();
    QWidget* note = Window("frmNote");
    ASSERT_NE(nullptr, note);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(note));
    note->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(note));
    Check(Render(note), "notice");
}

} // namespace
