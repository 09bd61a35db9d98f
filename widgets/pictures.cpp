#include "widgets/pictures.h"

#include "screenwatch.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace widgets {

namespace {

// XPM and XBM files are C source: compiled in, they are decoded by Qt's own readers straight from memory.
// Reading them as files would make Qt load every installed image-format plugin first, to ask each whether
// it knows the format.
#include "cursors/hand-mask.xbm"
#include "cursors/hand.xbm"
#include "icons/notice.xpm"
#include "icons/notice16.xpm"
#include "icons/ostrel.xpm"
#include "icons/ostrel16.xpm"
#include "pictures/accept.xbm"
#include "pictures/down.xpm"
#include "pictures/information.xbm"
#include "pictures/up.xpm"
#include "pictures/warning.xbm"

const char* const* Xpm(Picture picture) {
    switch (picture) {
    case Picture::CalculatorIcon:
        return ostrel_xpm;
    case Picture::CalculatorIconSmall:
        return ostrel16_xpm;
    case Picture::NoticeIcon:
        return notice_xpm;
    case Picture::NoticeIconSmall:
        return notice16_xpm;
    case Picture::UpArrow:
        return up_xpm;
    case Picture::DownArrow:
        return down_xpm;
    }
    return nullptr;
}

// The picture enlarged to `size` device pixels without smoothing, for a device pixel ratio of `ratio`.
QPixmap Enlarged(const QPixmap& picture, QSize size, qreal ratio) {
    QPixmap large = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    large.setDevicePixelRatio(ratio);
    return large;
}

// Hands out a picture enlarged to exactly the device pixels a face covers, whole ratio or not: at 1.75 a
// 16x16 picture becomes 28x28, each of its pixels one or two device pixels wide, never a blend of two.
// Qt's own pixmap icon, left to itself, would shrink the next larger face with smoothing. It still does
// the rest: choosing among the faces made so far and the looks of disabled or active faces. A face is
// made the first time a screen asks for it.
class CrispIconEngine : public QIconEngine {
public:
    explicit CrispIconEngine(const QPixmap& picture) : picture_(picture), icon_(picture) {}

    QIconEngine* clone() const override { return new CrispIconEngine(*this); }
    bool isNull() override { return picture_.isNull(); }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon_.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon_.availableSizes(mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon_.pixmap(size, 1.0, mode, state);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        const QSize logical = AskedIconSize(size, scale);
        Provide(logical * scale, scale);
        return icon_.pixmap(logical, scale, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device()->devicePixelRatio();
        Provide(rect.size() * scale, scale);
        icon_.paint(painter, rect, Qt::AlignCenter, mode, state);
    }

private:
    // Only enlargements: a face smaller than the picture is left to Qt's smoothing, which keeps more of it.
    void Provide(QSize device, qreal scale) {
        const QSize own = picture_.size();
        if (device.width() <= own.width() || device.height() <= own.height() || provided_.contains(device))
            return;
        icon_.addPixmap(Enlarged(picture_, device, scale));
        provided_.append(device);
    }

    QPixmap picture_;
    QIcon icon_;
    QList<QSize> provided_;
};

QBitmap Bits(const unsigned char* bits, int width, int height) {
    return QBitmap::fromData(QSize(width, height), bits, QImage::Format_MonoLSB);
}

QBitmap MarkBits(Mark mark) {
    switch (mark) {
    case Mark::Warning:
        return Bits(warning_bits, warning_width, warning_height);
    case Mark::Information:
        return Bits(information_bits, information_width, information_height);
    case Mark::Accept:
        return Bits(accept_bits, accept_width, accept_height);
    }
    return {};
}

} // namespace

QPixmap Pixmap(Picture picture) {
    return QPixmap(Xpm(picture));
}

QIcon WindowIcon(Picture large, Picture small) {
    QIcon icon;
    icon.addPixmap(Pixmap(large));
    icon.addPixmap(Pixmap(small));
    return icon;
}

QSize AskedIconSize(QSize size, qreal scale) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    Q_UNUSED(scale)
    return size;
#else
    return size / scale;
#endif
}

QIcon ButtonFace(Picture picture) {
    return QIcon(new CrispIconEngine(Pixmap(picture)));
}

QCursor PictureCursor(Picture picture, qreal ratio) {
    // A cursor is shown in whole device pixels: the picture is enlarged by the whole factor of the screen.
    const int factor = qMax(1, static_cast<int>(std::ceil(ratio - 0.01)));
    const QPixmap shown = Pixmap(picture);
    return QCursor(Enlarged(shown, shown.size() * factor, factor));
}

void SetPictureCursor(QWidget* widget, Picture picture) {
    // The cursor is made for the screen the widget is on, and again whenever its window moves to another.
    const auto update = [widget, picture] {
        const QScreen* screen = widget->screen();
        widget->setCursor(PictureCursor(picture, screen ? screen->devicePixelRatio() : 1.0));
    };
    update();
    WatchScreen(widget, update);
}

QIcon MarkIcon(Mark mark, const QColor& colour) {
    QImage image = MarkBits(mark).toImage().convertToFormat(QImage::Format_MonoLSB);
    // A bitmap's set bits are its second colour.
    image.setColorTable({qRgba(0, 0, 0, 0), colour.rgba()});
    return QIcon(new CrispIconEngine(QPixmap::fromImage(image)));
}

QCursor HandCursor() {
    return QCursor(Bits(hand_bits, hand_width, hand_height),
                   Bits(hand_mask_bits, hand_mask_width, hand_mask_height), hand_x_hot, hand_y_hot);
}

} // namespace widgets
