#include "picture_conversion.h"

#include <QDir>
#include <QImageReader>

#include "picture_limits.h"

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

Result<Picture> LoadPictureFile(const QString& path) {
  const auto failure = [&](const QString& reason) {
    return Result<Picture>::Failure(
        QStringLiteral("Could not load the picture \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason).toStdString());
  };
  QImageReader::setAllocationLimit(kPictureDecodingMegabytes);
  QImageReader reader(path);
  // A screenshot is taken pixel for pixel; an orientation tag must not turn it.
  reader.setAutoTransform(false);
  // The size from the file's header, where the format has one, refuses a huge picture
  // before anything is decoded; the decoded size is checked as well.
  const QSize claimed = reader.size();
  if (const auto problem = PictureSizeProblem(claimed.width(), claimed.height())) {
    return failure(QString::fromStdString(*problem));
  }
  const QImage image = reader.read();
  if (image.isNull()) return failure(reader.errorString());
  if (const auto problem = PictureSizeProblem(image.width(), image.height())) {
    return failure(QString::fromStdString(*problem));
  }
  return PictureFromImage(image);
}

}  // namespace vireon
