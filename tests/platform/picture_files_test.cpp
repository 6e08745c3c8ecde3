// A picture file whose data ends early is refused: decoders stop quietly at such an end
// and leave the missing rows as whatever memory held, which would be shown and read.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/nftr_builder.h"
#include "platform/picture_completeness.h"
#include "platform/qt/picture_files.h"

namespace vireon {
namespace {

// A 256 x 192 screen with a different colour in every pixel row, so that a row that is not
// in the file cannot pass for one that is.
QImage Screen(QImage::Format format) {
  QImage image(256, 192, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x, y, (x * y) & 0xFF));
  }
  if (format == QImage::Format_Indexed8) return image.convertToFormat(format, Qt::ThresholdDither);
  return image.convertToFormat(format);
}

QByteArray Encoded(const QImage& image, const char* format, int quality = -1) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format, quality));
  return bytes;
}

// A 4 x 2 bitmap of 8 bits per pixel, run-length coded: two runs a row, then the end code.
QByteArray RunLengthBitmap() {
  std::vector<std::uint8_t> bytes = {
      'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0x36, 0x04, 0, 0,  // pixels after 14 + 40 + 256 * 4 bytes
      40, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0,      // 40-byte header, 4 x 2, 8 bits
      1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // run-length 8
      0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 256; ++i) bytes.insert(bytes.end(), {static_cast<std::uint8_t>(i), 0, 0, 0});
  bytes.insert(bytes.end(), {2, 1, 2, 2, 0, 0, 4, 3, 0, 0, 0, 1});
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

struct Cut {
  const char* name;
  std::function<QByteArray()> whole;
  // Where to cut: a byte count, or from the end when negative.
  qsizetype keep;
  const char* reason;
};

void PrintTo(const Cut& cut, std::ostream* out) { *out << cut.name; }

QByteArray Cutting(const QByteArray& whole, qsizetype keep) { return whole.left(keep >= 0 ? keep : whole.size() + keep); }

std::vector<Cut> Cuts() {
  const auto bmp24 = [] { return Encoded(Screen(QImage::Format_RGB888), "BMP"); };
  const auto bmp8 = [] { return Encoded(Screen(QImage::Format_Indexed8), "BMP"); };
  const auto bmp1 = [] { return Encoded(Screen(QImage::Format_Mono), "BMP"); };
  const auto png = [] { return Encoded(Screen(QImage::Format_RGB32), "PNG"); };
  const auto jpeg = [] { return Encoded(Screen(QImage::Format_RGB32), "JPEG", 90); };
  return {
      {"Bmp24HeaderOnly", bmp24, 54, "holds no pixel data"},
      {"Bmp24First5000Bytes", bmp24, 5000, "6 of 192 rows are in the file"},
      {"Bmp24MidRow", bmp24, 54 + 100 * 768 + 300, "100 of 192 rows"},
      {"Bmp24OneByteShort", bmp24, -1, "191 of 192 rows"},
      {"Bmp8MidPalette", bmp8, 54 + 20, "ends inside its colour table"},
      {"Bmp8OneByteShort", bmp8, -1, "191 of 192 rows"},
      {"Bmp1MidRow", bmp1, 62 + 32 * 50 + 7, "50 of 192 rows"},
      {"BmpInsideHeader", bmp24, 30, "ends inside its header"},
      {"RunLengthWithoutEnd", RunLengthBitmap, -2, "compressed pixel data ends"},
      {"PngInsideImageData", png, 2000, "ends inside its IDAT chunk"},
      {"PngOneByteShort", png, -1, "ends inside its IEND chunk"},
      {"PngWithoutEnd", png, -12, "ends before its closing IEND chunk"},
      {"JpegHeaderOnly", jpeg, 300, "ends before its image data"},
      {"JpegInsideScan", jpeg, -200, "ends inside its image data"},
  };
}

class TruncatedPictures : public ::testing::TestWithParam<Cut> {};

TEST_P(TruncatedPictures, AreRefusedWithTheReason) {
  const Cut& cut = GetParam();
  const QByteArray whole = cut.whole();
  testing::TempDir dir;
  const QString wholePath = QString::fromStdString(dir.File("whole"));
  const QString cutPath = QString::fromStdString(dir.File("cut"));
  for (const auto& [path, bytes] : {std::pair{wholePath, whole}, std::pair{cutPath, Cutting(whole, cut.keep)}}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  const auto read = DecodePictureFile(wholePath);
  ASSERT_TRUE(read.ok()) << read.error();
  const auto refused = DecodePictureFile(cutPath);
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().find(cut.reason), std::string::npos) << refused.error();
}

INSTANTIATE_TEST_SUITE_P(Cuts, TruncatedPictures, ::testing::ValuesIn(Cuts()), [](const auto& test) { return std::string(test.param.name); });

TEST(TruncatedPictureProblem, LeavesWholeFilesAndOtherFormatsToTheDecoder) {
  const QImage screen = Screen(QImage::Format_RGB32);
  for (const char* format : {"BMP", "PNG", "JPEG", "PPM"}) {
    const QByteArray bytes = Encoded(screen, format);
    const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    EXPECT_FALSE(TruncatedPictureProblem(view).has_value()) << format;
  }
  const QByteArray runLength = RunLengthBitmap();
  EXPECT_FALSE(TruncatedPictureProblem({reinterpret_cast<const std::uint8_t*>(runLength.constData()), static_cast<std::size_t>(runLength.size())}));
}

}  // namespace
}  // namespace vireon
