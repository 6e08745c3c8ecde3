#include "image_files.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include "picture_limits.h"

namespace vireon::ocr {
namespace {

QString NativePath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

// QImageReader reports a missing file and a folder alike as an unsupported format; the
// user is better served by the plain reason.
std::optional<std::string> AccessProblem(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return "no such file";
  if (info.isDir()) return "it is a folder";
  if (!info.isReadable()) return "permission denied";
  return std::nullopt;
}

}  // namespace

Result<Picture> LoadPicture(const std::string& path) {
  const QString file = NativePath(path);
  if (const auto problem = AccessProblem(file)) {
    return Result<Picture>::Failure("cannot read image \"" + path + "\": " + *problem);
  }
  QImageReader::setAllocationLimit(kPictureDecodingMegabytes);
  QImageReader reader(file);
  // A screenshot is taken pixel for pixel; an orientation tag must not turn it.
  reader.setAutoTransform(false);
  // The size from the file's header, where the format has one, refuses a huge picture
  // before anything is decoded; the decoded size is checked as well.
  const QSize claimed = reader.size();
  if (const auto problem = PictureSizeProblem(claimed.width(), claimed.height())) {
    return Result<Picture>::Failure("cannot read image \"" + path + "\": " + *problem);
  }
  const QImage image = reader.read();
  if (image.isNull()) {
    return Result<Picture>::Failure("cannot read image \"" + path + "\": " + reader.errorString().toStdString());
  }
  if (const auto problem = PictureSizeProblem(image.width(), image.height())) {
    return Result<Picture>::Failure("cannot read image \"" + path + "\": " + *problem);
  }
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  Picture picture(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) picture.Set(x, y, PackColor(qRed(line[x]), qGreen(line[x]), qBlue(line[x])));
  }
  return picture;
}

std::optional<std::string> SavePicture(const Picture& picture, const std::string& path) {
  QImage image(picture.width, picture.height, QImage::Format_RGB32);
  for (int y = 0; y < picture.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < picture.width; ++x) {
      const Color c = picture.At(x, y);
      line[x] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    }
  }
  const QString file = NativePath(path);
  QByteArray format = QFileInfo(file).suffix().toLower().toLatin1();
  if (!QImageWriter::supportedImageFormats().contains(format)) format = "png";
  QImageWriter writer(file, format);
  if (!writer.write(image)) return "cannot write marks \"" + path + "\": " + writer.errorString().toStdString();
  return std::nullopt;
}

}  // namespace vireon::ocr
