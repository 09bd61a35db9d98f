#include "ui/pictures.h"

#include <QBitmap>
#include <QImage>
#include <gtest/gtest.h>

namespace {

QImage Argb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The pictures compiled into the program show exactly what their asset files show when Qt's image
// reader decodes the files (here from the resources, which hold the same files).
TEST(PicturesTest, CompiledPicturesMatchTheirFiles) {
    for (const char* name : {":/icons/ostrel.xpm", ":/icons/ostrel16.xpm", ":/icons/notice.xpm",
                             ":/icons/notice16.xpm", ":/pictures/up.xpm", ":/pictures/down.xpm"}) {
        SCOPED_TRACE(name);
        const QImage file(QString::fromLatin1(name));
        ASSERT_FALSE(file.isNull());
        const QPixmap compiled = ui::Pixmap(QString::fromLatin1(name));
        ASSERT_FALSE(compiled.isNull());
        EXPECT_EQ(Argb(file), Argb(compiled.toImage()));
    }
    EXPECT_TRUE(ui::Pixmap(QStringLiteral(":/pictures/left.xpm")).isNull());
}

TEST(PicturesTest, HandCursorMatchesItsFiles) {
    const QCursor hand = ui::HandCursor();
    EXPECT_EQ(Qt::BitmapCursor, hand.shape());
    EXPECT_EQ(QPoint(13, 9), hand.hotSpot());
    EXPECT_EQ(Argb(QImage(QStringLiteral(":/cursors/hand.xbm"))), Argb(hand.bitmap().toImage()));
    EXPECT_EQ(Argb(QImage(QStringLiteral(":/cursors/hand-mask.xbm"))), Argb(hand.mask().toImage()));
}

// Window icons and button faces hold the picture itself at its own size, pixel for pixel.
TEST(PicturesTest, IconsHoldTheirPictures) {
    const QIcon window =
        ui::WindowIcon(QStringLiteral(":/icons/ostrel.xpm"), QStringLiteral(":/icons/ostrel16.xpm"));
    EXPECT_EQ(Argb(QImage(QStringLiteral(":/icons/ostrel.xpm"))), Argb(window.pixmap(32, 32).toImage()));
    EXPECT_EQ(Argb(QImage(QStringLiteral(":/icons/ostrel16.xpm"))), Argb(window.pixmap(16, 16).toImage()));
    const QIcon up = ui::CrispIcon(QStringLiteral(":/pictures/up.xpm"));
    EXPECT_EQ(Argb(QImage(QStringLiteral(":/pictures/up.xpm"))), Argb(up.pixmap(16, 16).toImage()));
}

// On denser screens a button face shows its picture enlarged by the whole factor, each picture pixel
// becoming a square of factor x factor device pixels, never smoothed.
TEST(PicturesTest, ButtonFacesEnlargeByWholeFactors) {
    const QImage picture = Argb(QImage(QStringLiteral(":/pictures/down.xpm")));
    const QIcon down = ui::CrispIcon(QStringLiteral(":/pictures/down.xpm"));
    for (int factor = 1; factor <= 4; ++factor) {
        SCOPED_TRACE(factor);
        const QPixmap face = down.pixmap(QSize(16, 16), factor);
        EXPECT_EQ(QSize(16 * factor, 16 * factor), face.size());
        EXPECT_EQ(factor, face.devicePixelRatio());
        const QImage shown = Argb(face.toImage());
        int wrong = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                wrong += shown.pixel(x, y) != picture.pixel(x / factor, y / factor);
        EXPECT_EQ(0, wrong);
    }
}

} // namespace
