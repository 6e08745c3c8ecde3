#include "workbench/window/picture_conversion.h"

#include <QDir>

namespace vireon {

Result<Picture> LoadPictureFile(const QString& path) {
  Result<Picture> picture = DecodePictureFile(path);
  if (picture.ok()) return picture;
  return Result<Picture>::Failure(QStringLiteral("Could not load the picture \"%1\": %2.")
                                      .arg(QDir::toNativeSeparators(path), QString::fromStdString(picture.error()))
                                      .toStdString());
}

}  // namespace vireon
