#include "widgets/pictures.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace {

using widgets::Picture;

QImage Argb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

// An asset file as Qt's own reader decodes it.
QImage File(const char* path) {
    return QImage(QStringLiteral(ASSET_DIR "/") + QString::fromLatin1(path));
}

// The pictures compiled into the program show exactly what their asset files show when Qt's image
// reader decodes the files.
TEST(PicturesTest, CompiledPicturesMatchTheirFiles) {
    const std::pair<Picture, const char*> cases[] = {
        {Picture::CalculatorIcon, "icons/ostrel.xpm"}, {Picture::CalculatorIconSmall, "icons/ostrel16.xpm"},
        {Picture::NoticeIcon, "icons/notice.xpm"},     {Picture::NoticeIconSmall, "icons/notice16.xpm"},
        {Picture::UpArrow, "pictures/up.xpm"},         {Picture::DownArrow, "pictures/down.xpm"},
    };
    for (const auto& [picture, path] : cases) {
        SCOPED_TRACE(path);
        const QImage file = File(path);
        ASSERT_FALSE(file.isNull());
        const QPixmap compiled = widgets::Pixmap(picture);
        ASSERT_FALSE(compiled.isNull());
        EXPECT_EQ(Argb(file), Argb(compiled.toImage()));
    }
}

TEST(PicturesTest, HandCursorMatchesItsFiles) {
    const QCursor hand = widgets::HandCursor();
    EXPECT_EQ(Qt::BitmapCursor, hand.shape());
    EXPECT_EQ(QPoint(13, 9), hand.hotSpot());
    EXPECT_EQ(Argb(File("cursors/hand.xbm")), Argb(hand.bitmap().toImage()));
    EXPECT_EQ(Argb(File("cursors/hand-mask.xbm")), Argb(hand.mask().toImage()));
}

// A picture cursor is the picture enlarged by the whole factor that covers the screen's ratio, never
// shrunk, and never enlarged on an ordinary screen.
TEST(PicturesTest, PictureCursorsEnlargeByTheScreensWholeFactor) {
    const std::pair<qreal, int> cases[] = {{1.0, 1}, {1.25, 2}, {1.75, 2}, {2.0, 2},
                                           {2.5, 3}, {3.0, 3},  {0.5, 1}};
    for (const auto& [ratio, factor] : cases) {
        SCOPED_TRACE(ratio);
        const QPixmap shown = widgets::PictureCursor(Picture::UpArrow, ratio).pixmap();
        EXPECT_EQ(QSize(16, 16) * factor, shown.size());
        EXPECT_EQ(factor, shown.devicePixelRatio());
    }
}

// Window icons and button faces hold the picture itself at its own size, pixel for pixel.
TEST(PicturesTest, IconsHoldTheirPictures) {
    const QIcon window = widgets::WindowIcon(Picture::CalculatorIcon, Picture::CalculatorIconSmall);
    EXPECT_EQ(Argb(File("icons/ostrel.xpm")), Argb(window.pixmap(32, 32).toImage()));
    EXPECT_EQ(Argb(File("icons/ostrel16.xpm")), Argb(window.pixmap(16, 16).toImage()));
    const QIcon up = widgets::ButtonFace(Picture::UpArrow);
    EXPECT_EQ(Argb(File("pictures/up.xpm")), Argb(up.pixmap(16, 16).toImage()));
}

// On denser screens a button face shows its picture enlarged by the whole factor, each picture pixel
// becoming a square of factor x factor device pixels, never smoothed.
TEST(PicturesTest, ButtonFacesEnlargeByWholeFactors) {
    const QImage picture = Argb(File("pictures/down.xpm"));
    const QIcon down = widgets::ButtonFace(Picture::DownArrow);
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

// Common laptop settings scale by fractions. A face still covers exactly its device pixels, each showing
// a colour of the picture: a blend of two neighbours would be a colour the picture does not have.
TEST(PicturesTest, ButtonFacesStayCrispAtFractionalRatios) {
    for (const char* path : {"pictures/up.xpm", "pictures/down.xpm"}) {
        const QImage picture = Argb(File(path));
        std::set<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                colours.insert(picture.pixel(x, y));
        const QIcon face = widgets::ButtonFace(path == std::string("pictures/up.xpm") ? Picture::UpArrow
                                                                                      : Picture::DownArrow);
        for (const auto& [ratio, side] : {std::pair{1.25, 20}, {1.5, 24}, {1.75, 28}}) {
            SCOPED_TRACE(std::string(path) + " at " + std::to_string(ratio));
            const QImage asked = Argb(face.pixmap(QSize(16, 16), ratio).toImage());
            EXPECT_EQ(QSize(side, side), asked.size());

            // As a button draws it: painted into a 16x16 place on a device of that ratio.
            QImage device(QSize(side, side), QImage::Format_ARGB32);
            device.setDevicePixelRatio(ratio);
            device.fill(Qt::transparent);
            QPainter painter(&device);
            face.paint(&painter, QRect(0, 0, 16, 16));
            painter.end();
            for (const QImage& shown : {asked, device}) {
                int foreign = 0;
                for (int y = 0; y < shown.height(); ++y)
                    for (int x = 0; x < shown.width(); ++x)
                        foreign += !colours.count(shown.pixel(x, y));
                EXPECT_EQ(0, foreign);
            }
            // Every picture pixel still shows: none is lost between the blocks.
            std::set<QRgb> shownColours;
            for (int y = 0; y < asked.height(); ++y)
                for (int x = 0; x < asked.width(); ++x)
                    shownColours.insert(asked.pixel(x, y));
            EXPECT_EQ(colours, shownColours);
        }
    }
}

// The signs of the higher-contrast looks show their files' set bits in the colour asked for and nothing
// elsewhere, at their own size and enlarged by whole factors on denser screens.
TEST(PicturesTest, MarksShowTheirFilesInOneColour) {
    const std::tuple<widgets::Mark, const char*, int> cases[] = {
        {widgets::Mark::Warning, "pictures/warning.xbm", 32},
        {widgets::Mark::Information, "pictures/information.xbm", 32},
        {widgets::Mark::Accept, "pictures/accept.xbm", 16},
    };
    for (const auto& [mark, path, size] : cases) {
        const QImage file = File(path);
        ASSERT_EQ(QSize(size, size), file.size()) << path;
        for (const QRgb colour : {0xFF000000u, 0xFFFFFFFFu}) {
            const QIcon icon = widgets::MarkIcon(mark, QColor::fromRgba(colour));
            for (int factor = 1; factor <= 2; ++factor) {
                SCOPED_TRACE(std::string(path) + " at " + std::to_string(factor) + "x in " +
                             std::to_string(colour));
                const QImage shown = Argb(icon.pixmap(QSize(size, size), factor).toImage());
                ASSERT_EQ(QSize(size * factor, size * factor), shown.size());
                int wrong = 0;
                int set = 0;
                for (int y = 0; y < shown.height(); ++y)
                    for (int x = 0; x < shown.width(); ++x) {
                        // An XBM's set bits read as black.
                        const bool inked = qGray(file.pixel(x / factor, y / factor)) == 0;
                        set += inked;
                        wrong += shown.pixel(x, y) != (inked ? colour : 0u);
                    }
                EXPECT_EQ(0, wrong);
                EXPECT_GT(set, size * factor) << "a mark, not an empty picture";
            }
        }
    }
}

} // namespace
