#include "batch/image_files.h"

#include "platform/pictures/picture_file.h"

namespace vireon::ocr {

Result<Picture> LoadPicture(const std::filesystem::path& path) {
  Result<Picture> picture = ReadPictureFile(path.native());
  if (picture.ok()) return picture;
  return Result<Picture>::Failure("cannot read image \"" + path.string() + "\": " + picture.error());
}

std::optional<std::string> SavePicture(const Picture& picture, const std::filesystem::path& path) {
  if (const auto problem = WritePictureFile(picture, path.native())) {
    return "cannot write marks \"" + path.string() + "\": " + *problem;
  }
  return std::nullopt;
}

}  // namespace vireon::ocr
