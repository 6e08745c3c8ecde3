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

// ReadPictureFile (platform/pictures/picture_file.h) for a path Qt names: the window reads
// and refuses screenshots exactly as vireon-ocr does. On failure the message is the reason
// alone; callers name the file in their own words.
Result<Picture> DecodePictureFile(const QString& path);
// The same for a path as the system gives it: a name that is not valid UTF-8 (a
// Shift-JIS folder from a Japanese archive) is opened as it is, never turned into text.
Result<Picture> DecodePictureFile(const std::filesystem::path& path);

// WritePictureFile for a path Qt names. Returns the reason of a failure, or nothing.
std::optional<std::string> EncodePictureFile(const Picture& picture, const QString& path);
std::optional<std::string> EncodePictureFile(const Picture& picture, const std::filesystem::path& path);

}  // namespace vireon
