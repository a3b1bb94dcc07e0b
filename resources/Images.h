#pragma once
// The bitmaps and icons, drawn as XPM files in resources/images.

#include <QIcon>
#include <QImage>

// A bitmap in 32-bit RGB; null for an id that is not a bitmap.
QImage LoadBitmapResource(int id);
// An icon at 32 x 32, with its 16 x 16 reduction; null for an unknown id.
QIcon LoadIconResource(int id);
// The icon's 32 x 32 picture, which needs no application object.
QImage LoadIconImage(int id);
