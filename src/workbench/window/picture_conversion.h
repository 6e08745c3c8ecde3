#pragma once

#include <QString>

#include "platform/qt/picture_files.h"

namespace vireon {

// Decodes a screenshot file for the window. On failure the message names the file and
// the reason, ready for an error box.
Result<Picture> LoadPictureFile(const QString& path);

}  // namespace vireon
