#include "tools/image_files.h"

#include "platform/qt/picture_files.h"

namespace vireon::ocr {

Result<Picture> LoadPicture(const std::filesystem::path& path) {
  Result<Picture> picture = DecodePictureFile(path);
  if (picture.ok()) return picture;
  return Result<Picture>::Failure("cannot read image \"" + path.string() + "\": " + picture.error());
}

std::optional<std::string> SavePicture(const Picture& picture, const std::filesystem::path& path) {
  if (const auto problem = EncodePictureFile(picture, path)) {
    return "cannot write marks \"" + path.string() + "\": " + *problem;
  }
  return std::nullopt;
}

}  // namespace vireon::ocr
