#include "ui/startup.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct IconCase {
    int size;
    const char* art;
    int factor;
};

void PrintTo(const IconCase& c, std::ostream* os) {
    *os << c.size << " px from " << c.art << " times " << c.factor;
}

class ThemeIcon : public testing::TestWithParam<IconCase> {};

// Every pixel of the themed icon is the art's pixel under it: whole blocks, no blended edges.
TEST_P(ThemeIcon, RepeatsEachArtPixelAsASquareBlock) {
    const IconCase c = GetParam();
    const QString png = QStringLiteral(ICON_DIR "/%1x%1/" APP_ID ".png").arg(c.size);
    const QImage icon = QImage(png).convertToFormat(QImage::Format_ARGB32);
    const QImage art = QImage(QStringLiteral(ART_DIR "/") + QString::fromLatin1(c.art))
                           .convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(icon.isNull()) << png.toStdString();
    ASSERT_FALSE(art.isNull()) << c.art;
    ASSERT_EQ(icon.width(), c.size);
    ASSERT_EQ(icon.height(), c.size);
    ASSERT_EQ(art.width() * c.factor, c.size);

    int wrong = 0;
    for (int y = 0; y < c.size; ++y) {
        for (int x = 0; x < c.size; ++x) {
            const QRgb want = art.pixel(x / c.factor, y / c.factor);
            const QRgb got = icon.pixel(x, y);
            // A fully transparent pixel has no colour worth comparing.
            const bool same = qAlpha(want) == 0 ? qAlpha(got) == 0 : got == want;
            if (!same && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << got << ", art has "
                              << want;
        }
    }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ThemeIcon,
                         testing::Values(IconCase{16, "ostrel16.xpm", 1}, IconCase{32, "ostrel.xpm", 1},
                                         IconCase{48, "ostrel16.xpm", 3}, IconCase{64, "ostrel.xpm", 2},
                                         IconCase{128, "ostrel.xpm", 4}, IconCase{256, "ostrel.xpm", 8}),
                         [](const testing::TestParamInfo<IconCase>& info) {
                             return "px" + std::to_string(info.param.size);
                         });

// The menu entry's value for `key`, as the built file has it.
QString EntryValue(const char* key) {
    QFile entry(QStringLiteral(DESKTOP_ENTRY));
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("(no %1)").arg(entry.fileName());
    const QString prefix = QString::fromLatin1(key) + u'=';
    for (const QString& line : QString::fromUtf8(entry.readAll()).split(u'\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    return {};
}

// The desktop ties the running windows to the menu entry, and so to its icon, by its name, or on X11 by
// the window class, which Qt takes from the application name.
TEST(DesktopEntry, RunningProgramNamesItsMenuEntry) {
    int argc = 1;
    char name[] = "ostrel";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    ui::Prepare(app);
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral(APP_ID));
    EXPECT_EQ(QGuiApplication::applicationName().toStdString(), "Ostrel");
    EXPECT_EQ(EntryValue("StartupWMClass").toStdString(), QGuiApplication::applicationName().toStdString());
}

} // namespace
