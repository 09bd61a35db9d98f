#include "ui/pictures.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cmath>

namespace ui {

namespace {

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

} // namespace

QIcon WindowIcon(const QString& large, const QString& small) {
    QIcon icon;
    icon.addPixmap(QPixmap(large));
    icon.addPixmap(QPixmap(small));
    return icon;
}

QIcon CrispIcon(const QString& path) {
    const QPixmap picture(path);
    QIcon icon(picture);
    for (int factor = 2; factor <= 4; ++factor)
        icon.addPixmap(Enlarged(picture, factor));
    return icon;
}

QCursor PictureCursor(const QString& path) {
    return QCursor(Enlarged(QPixmap(path), WholeScale()));
}

QCursor HandCursor() {
    constexpr int hotX = 13;
    constexpr int hotY = 9;
    return QCursor(QBitmap(QStringLiteral(":/cursors/hand.xbm")),
                   QBitmap(QStringLiteral(":/cursors/hand-mask.xbm")), hotX, hotY);
}

} // namespace ui
