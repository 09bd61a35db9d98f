#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

// The program's pictures, kept sharp on screens with more than one device pixel per logical pixel.
// Pictures are named as in assets/assets.qrc, e.g. ":/icons/ostrel.xpm", but compiled into the program
// from the asset files, so that none is read through Qt's image plugins.
namespace ui {

// One picture; a null pixmap for a name that is not one of the XPM pictures.
QPixmap Pixmap(const QString& name);

// A window icon from its 32x32 and 16x16 pictures.
QIcon WindowIcon(const QString& large, const QString& small);

// A small picture for a button face, enlarged by whole factors without smoothing.
QIcon CrispIcon(const QString& name);

// A cursor showing a picture, its hot spot in the middle.
QCursor PictureCursor(const QString& name);

// The hand pressing a key, over the buttons that act when clicked.
QCursor HandCursor();

} // namespace ui
