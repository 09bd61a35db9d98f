#pragma once

#include <QCursor>
#include <QIcon>

// The program's pictures, kept sharp on screens with more than one device pixel per logical pixel.
namespace ui {

// A window icon from its 32x32 and 16x16 pictures.
QIcon WindowIcon(const QString& large, const QString& small);

// A small picture for a button face, enlarged by whole factors without smoothing.
QIcon CrispIcon(const QString& path);

// A cursor showing a picture, its hot spot in the middle.
QCursor PictureCursor(const QString& path);

// The hand pressing a key, over the buttons that act when clicked.
QCursor HandCursor();

} // namespace ui
