#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/picture_surface.h"
#include "platform/result.h"

namespace vireon {

// The packed 0x00BBGGRR form of a Qt colour; alpha is dropped.
Color ColorFromQColor(const QColor& color);

// Pixels of a decoded image in the packed colour form. Alpha is ignored: the colours are
// taken as they are stored, the way bitmap screenshots have always been read.
Picture PictureFromImage(const QImage& image);

// The picture as an opaque 32-bit image, for painting and for saving.
QImage ImageFromPicture(const Picture& picture);

// Decodes an image file (BMP of 1, 4, 8, 24 or 32 bits, PNG, and whatever else the Qt
// image readers know) pixel for pixel: no orientation tag is applied, and pictures past
// the size limit are refused before they are decoded where the header tells their size.
// On failure the message is the reason alone; callers name the file in their own words.
Result<Picture> DecodePictureFile(const QString& path);
// The same for a path as the system gives it: a name that is not valid UTF-8 (a
// Shift-JIS folder from a Japanese archive) is opened as it is, never turned into text.
Result<Picture> DecodePictureFile(const std::filesystem::path& path);

// Writes the picture in the format its file name's extension names (PNG when Qt cannot
// write that one). Returns the reason of a failure, or nothing.
std::optional<std::string> EncodePictureFile(const Picture& picture, const QString& path);
std::optional<std::string> EncodePictureFile(const Picture& picture, const std::filesystem::path& path);

}  // namespace vireon
