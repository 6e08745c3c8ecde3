#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include "picture_surface.h"
#include "result.h"

namespace vireon {

// The packed 0x00BBGGRR form of a Qt colour; alpha is dropped.
Color ColorFromQColor(const QColor& color);

// Pixels of a decoded image in the packed colour form. Alpha is ignored: the colours are
// taken as they are stored, the way bitmap screenshots have always been read.
Picture PictureFromImage(const QImage& image);

// The picture as an opaque 32-bit image, for painting and for saving.
QImage ImageFromPicture(const Picture& picture);

// Decodes an image file (BMP of 1, 4, 8, 24 or 32 bits, PNG, and whatever else the Qt
// image readers know). On failure the message names the file and the reason.
Result<Picture> LoadPictureFile(const QString& path);

}  // namespace vireon
