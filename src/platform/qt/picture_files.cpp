#include "platform/qt/picture_files.h"

#include <QFile>

#include "platform/pictures/picture_file.h"

namespace vireon {

Color ColorFromQColor(const QColor& color) { return PackColor(color.red(), color.green(), color.blue()); }

Picture PictureFromImage(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  Picture picture(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) picture.Set(x, y, PackColor(qRed(line[x]), qGreen(line[x]), qBlue(line[x])));
  }
  return picture;
}

QImage ImageFromPicture(const Picture& picture) {
  QImage image(picture.width, picture.height, QImage::Format_RGB32);
  for (int y = 0; y < picture.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < picture.width; ++x) {
      const Color c = picture.At(x, y);
      line[x] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }
  }
  return image;
}

Result<Picture> DecodePictureFile(const QString& path) { return ReadPictureFile(QFile::encodeName(path).toStdString()); }

Result<Picture> DecodePictureFile(const std::filesystem::path& path) { return ReadPictureFile(path.native()); }

std::optional<std::string> EncodePictureFile(const Picture& picture, const QString& path) {
  return WritePictureFile(picture, QFile::encodeName(path).toStdString());
}

std::optional<std::string> EncodePictureFile(const Picture& picture, const std::filesystem::path& path) {
  return WritePictureFile(picture, path.native());
}

}  // namespace vireon
