#include "ui/pictures.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <cmath>

namespace ui {

namespace {

// XPM and XBM files are C source: compiled in, they are decoded by Qt's own readers straight from memory.
// Reading them as files or resources would make Qt load every installed image-format plugin first, to
// ask each whether it knows the format.
#include "cursors/hand-mask.xbm"
#include "cursors/hand.xbm"
#include "icons/notice.xpm"
#include "icons/notice16.xpm"
#include "icons/ostrel.xpm"
#include "icons/ostrel16.xpm"
#include "pictures/down.xpm"
#include "pictures/up.xpm"

struct Picture {
    const char* name;
    const char* const* xpm;
};

constexpr Picture pictures[] = {
    {":/icons/ostrel.xpm", ostrel_xpm}, {":/icons/ostrel16.xpm", ostrel16_xpm},
    {":/icons/notice.xpm", notice_xpm}, {":/icons/notice16.xpm", notice16_xpm},
    {":/pictures/up.xpm", up_xpm},      {":/pictures/down.xpm", down_xpm},
};

// The whole factor that covers a device pixel ratio: pictures are enlarged by it, never blurred.
int WholeFactor(qreal ratio) {
    return qMax(1, static_cast<int>(std::ceil(ratio - 0.01)));
}

// The whole scale factor of the main screen.
int WholeScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? WholeFactor(screen->devicePixelRatio()) : 1;
}

QPixmap Enlarged(const QPixmap& picture, int factor) {
    QPixmap large = picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    large.setDevicePixelRatio(factor);
    return large;
}

// Holds a picture and hands it out enlarged by the whole factor a screen asks for; an enlargement is made
// the first time it is asked for, so a screen of one device pixel per pixel never pays for the others.
// Choosing among the pictures, and the looks of disabled or active faces, stay with Qt's own pixmap icon.
class CrispIconEngine : public QIconEngine {
public:
    explicit CrispIconEngine(const QPixmap& picture) : picture_(picture), icon_(picture) {}

    QIconEngine* clone() const override { return new CrispIconEngine(*this); }
    bool isNull() override { return picture_.isNull(); }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon_.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int factor = 1; factor <= largestFactor; ++factor)
            sizes.append(picture_.size() * factor);
        return sizes;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon_.pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        Provide(scale);
        return icon_.pixmap(size / scale, scale, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Provide(painter->device()->devicePixelRatio());
        icon_.paint(painter, rect, Qt::AlignCenter, mode, state);
    }

private:
    static constexpr int largestFactor = 4;

    void Provide(qreal scale) {
        const int needed = qMin(WholeFactor(scale), largestFactor);
        for (; provided_ < needed; ++provided_)
            icon_.addPixmap(Enlarged(picture_, provided_ + 1));
    }

    QPixmap picture_;
    QIcon icon_;
    int provided_ = 1;
};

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
    return QIcon(new CrispIconEngine(Pixmap(name)));
}

QCursor PictureCursor(const QString& name) {
    return QCursor(Enlarged(Pixmap(name), WholeScale()));
}

QCursor HandCursor() {
    return QCursor(Bits(hand_bits, hand_width, hand_height),
                   Bits(hand_mask_bits, hand_mask_width, hand_mask_height), hand_x_hot, hand_y_hot);
}

} // namespace ui
