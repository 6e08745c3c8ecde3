#include "platform/qt/picture_files.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <fstream>

#include "platform/picture_completeness.h"
#include "platform/picture_limits.h"

namespace vireon {
namespace {

// An uncompressed 32-bit picture of the largest size, with room for its headers.
constexpr qint64 kLargestPictureFileBytes = qint64{kMaxPictureSide} * kMaxPictureSide * 4 + (qint64{1} << 20);

}  // namespace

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

namespace {

// Decodes the whole file's bytes; `suffix` (the name's extension) is only the first guess.
Result<Picture> DecodePictureBytes(QByteArray bytes, const QByteArray& suffix) {
  const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
  if (const auto problem = TruncatedPictureProblem(view)) return Result<Picture>::Failure(*problem);

  QImageReader::setAllocationLimit(kPictureDecodingMegabytes);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  // The name's extension is only the first guess; the content decides, as for a file name.
  QImageReader reader(&buffer, suffix);
  // A screenshot is taken pixel for pixel; an orientation tag must not turn it.
  reader.setAutoTransform(false);
  const QSize claimed = reader.size();
  if (const auto problem = PictureSizeProblem(claimed.width(), claimed.height())) {
    return Result<Picture>::Failure(*problem);
  }
  const QImage image = reader.read();
  if (image.isNull()) return Result<Picture>::Failure(reader.errorString().toStdString());
  if (const auto problem = PictureSizeProblem(image.width(), image.height())) return Result<Picture>::Failure(*problem);
  return PictureFromImage(image);
}

Result<Picture> TooLong(qint64 size) {
  return Result<Picture>::Failure("it is " + std::to_string(size) + " bytes long, larger than any screenshot that can be read");
}

}  // namespace

Result<Picture> DecodePictureFile(const QString& path) {
  // The image reader reports a missing file and a folder alike as an unsupported format;
  // the plain reason serves the user better.
  const QFileInfo info(path);
  if (!info.exists()) return Result<Picture>::Failure("no such file");
  if (info.isDir()) return Result<Picture>::Failure("it is a folder");
  if (!info.isReadable()) return Result<Picture>::Failure("permission denied");

  // The file is read once: the bytes that are checked for being whole are the ones decoded.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Result<Picture>::Failure(file.errorString().toStdString());
  if (file.size() > kLargestPictureFileBytes) return TooLong(file.size());
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return Result<Picture>::Failure(file.errorString().toStdString());
  file.close();
  return DecodePictureBytes(std::move(bytes), info.suffix().toLatin1());
}

Result<Picture> DecodePictureFile(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (!fs::exists(status)) return Result<Picture>::Failure("no such file");
  if (fs::is_directory(status)) return Result<Picture>::Failure("it is a folder");
  std::ifstream file(path, std::ios::binary);
  if (!file) return Result<Picture>::Failure("permission denied");
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return Result<Picture>::Failure(error.message());
  if (size > static_cast<std::uintmax_t>(kLargestPictureFileBytes)) return TooLong(static_cast<qint64>(size));
  QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
  file.read(bytes.data(), bytes.size());
  if (file.gcount() != bytes.size()) return Result<Picture>::Failure("the file could not be read to its end");
  std::string suffix = path.extension().string();
  if (!suffix.empty()) suffix.erase(0, 1);
  return DecodePictureBytes(std::move(bytes), QByteArray::fromStdString(suffix));
}

std::optional<std::string> EncodePictureFile(const Picture& picture, const QString& path) {
  QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
  if (!QImageWriter::supportedImageFormats().contains(format)) format = "png";
  QImageWriter writer(path, format);
  if (!writer.write(ImageFromPicture(picture))) return writer.errorString().toStdString();
  return std::nullopt;
}

std::optional<std::string> EncodePictureFile(const Picture& picture, const std::filesystem::path& path) {
  std::string suffix = path.extension().string();
  if (!suffix.empty()) suffix.erase(0, 1);
  QByteArray format = QByteArray::fromStdString(suffix).toLower();
  if (!QImageWriter::supportedImageFormats().contains(format)) format = "png";
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!writer.write(ImageFromPicture(picture))) return writer.errorString().toStdString();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.constData(), bytes.size());
  file.close();
  if (!file) return std::string("the file cannot be written");
  return std::nullopt;
}

}  // namespace vireon
