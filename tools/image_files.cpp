#include "tools/image_files.h"

#include <QFile>

#include "platform/qt/picture_files.h"

namespace vireon::ocr {
namespace {

QString NativePath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace

Result<Picture> LoadPicture(const std::string& path) {
  Result<Picture> picture = DecodePictureFile(NativePath(path));
  if (picture.ok()) return picture;
  return Result<Picture>::Failure("cannot read image \"" + path + "\": " + picture.error());
}

std::optional<std::string> SavePicture(const Picture& picture, const std::string& path) {
  if (const auto problem = EncodePictureFile(picture, NativePath(path))) {
    return "cannot write marks \"" + path + "\": " + *problem;
  }
  return std::nullopt;
}

}  // namespace vireon::ocr
