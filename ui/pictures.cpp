#include "pictures.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cmath>

namespace ui {

namespace {

// XPM and XBM files are C source: compiled in, they are decoded by Qt's own readers straight from memory.
// Reading them as files or resources would make Qt load every installed image-format plugin first, to
// ask each whether it knows the format.
#include "assets/cursors/hand-mask.xbm"
#include "assets/cursors/hand.xbm"
#include "assets/icons/notice.xpm"
#include "assets/icons/notice16.xpm"
#include "assets/icons/ostrel.xpm"
#include "assets/icons/ostrel16.xpm"
#include "assets/pictures/down.xpm"
#include "assets/pictures/up.xpm"

struct Picture {
    const char* name;
    const char* const* xpm;
};

constexpr Picture pictures[] = {
    {":/icons/ostrel.xpm", ostrel_xpm}, {":/icons/ostrel16.xpm", ostrel16_xpm},
    {":/icons/notice.xpm", notice_xpm}, {":/icons/notice16.xpm", notice16_xpm},
    {":/pictures/up.xpm", up_xpm},      {":/pictures/down.xpm", down_xpm},
};

// The whole scale factor of the main screen: pictures are enlarged by it, never blurred.
int WholeScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qMax(1, static_cast<int>(std::ceil(screen->devicePixelRatio() - 0.01))) : 1;
}

QPixmap Enlarged(const QPixmap& picture, int factor) {
    QPixmap large = picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    large.setDevicePixelRatio(factor);
    return large;
}

QBitmap Bits(const unsigned char* bits, int width, int height) {
    return QBitmap::fromData(QSize(width, height), bits, QImage::Format_MonoLSB);
}

} // namespace

QPixmap Pixmap(const QString& name) {
    for (const Picture& picture : pictures)
        if (name == QLatin1String(picture.name))
            return QPixmap(picture.xpm);
    return {};
}

QIcon WindowIcon(const QString& large, const QString& small) {
    QIcon icon;
    icon.addPixmap(Pixmap(large));
    icon.addPixmap(Pixmap(small));
    return icon;
}

QIcon CrispIcon(const QString& name) {
    const QPixmap picture = Pixmap(name);
    QIcon icon(picture);
    for (int factor = 2; factor <= 4; ++factor)
        icon.addPixmap(Enlarged(picture, factor));
    return icon;
}

QCursor PictureCursor(const QString& name) {
    return QCursor(Enlarged(Pixmap(name), WholeScale()));
}

QCursor HandCursor() {
    return QCursor(Bits(hand_bits, hand_width, hand_height),
                   Bits(hand_mask_bits, hand_mask_width, hand_mask_height), hand_x_hot, hand_y_hot);
}

} // namespace ui
