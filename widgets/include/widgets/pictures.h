#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

class QWidget;

// The program's pictures, compiled in from the files in assets/ and kept sharp at every device pixel
// ratio: a picture pixel always becomes a block of whole device pixels, never a blend.
namespace widgets {

enum class Picture {
    CalculatorIcon,      // icons/ostrel.xpm, 32x32
    CalculatorIconSmall, // icons/ostrel16.xpm
    NoticeIcon,          // icons/notice.xpm, 32x32
    NoticeIconSmall,     // icons/notice16.xpm
    UpArrow,             // pictures/up.xpm, 16x16
    DownArrow,           // pictures/down.xpm, 16x16
};

QPixmap Pixmap(Picture picture);

// A window icon from its 32x32 and 16x16 pictures.
QIcon WindowIcon(Picture large, Picture small);

// A small picture for a button face.
QIcon ButtonFace(Picture picture);

// The size an icon engine's scaledPixmap() is asked for, in device-independent pixels, from what QIcon
// hands it: device pixels before Qt 6.8, device-independent pixels since.
QSize AskedIconSize(QSize size, qreal scale);

// A cursor showing a picture, its hot spot in the middle, for a screen of device pixel ratio `ratio`.
QCursor PictureCursor(Picture picture, qreal ratio);

// Gives `widget` the cursor showing `picture`, made for the screen the widget is on, now and after every
// move of its window to another screen.
void SetPictureCursor(QWidget* widget, Picture picture);

// The hand pressing a key, over the buttons that act when clicked.
QCursor HandCursor();

// Signs drawn in one colour, for the higher-contrast looks: they stand apart from whatever plain colour
// they lie on as far as their colour does.
enum class Mark {
    Warning,     // pictures/warning.xbm, 32x32: a message box's warning
    Information, // pictures/information.xbm, 32x32: a message box's information
    Accept,      // pictures/accept.xbm, 16x16: on the button that accepts a message
};

// `mark` in `colour` on a clear ground, kept sharp at every device pixel ratio.
QIcon MarkIcon(Mark mark, const QColor& colour);

} // namespace widgets
