// Screenshots are decoded by our own BMP reader, libpng and libjpeg-turbo in both programs.
// They must give the pixels Qt's image readers gave before for every kind of file Qt
// writes, and bitmaps written byte by byte from Microsoft's description of the format.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/pictures/bmp_codec.h"
#include "platform/pictures/picture_file.h"
#include "platform/qt/picture_files.h"
#include "tests/support/nftr_builder.h"

namespace vireon {
namespace {

std::span<const std::uint8_t> View(const QByteArray& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

// 61 x 37, an odd width so that every row of every depth is padded; every pixel differs
// from its neighbours.
QImage Pattern() {
  QImage image(61, 37, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgba(x * 4, y * 7, (x * y) & 0xFF, (x + y) % 2 ? 255 : 128));
  }
  return image;
}

struct Written {
  const char* name;
  QImage::Format format;
  const char* writer;
  int quality;
  // How far a channel may stray from Qt's own decoding: lossy formats go through two
  // IDCT implementations.
  int tolerance;
};

class QtWrittenPictures : public ::testing::TestWithParam<Written> {};

TEST_P(QtWrittenPictures, DecodeAsQtDecodesThem) {
  const Written& c = GetParam();
  QImage source = Pattern().convertToFormat(c.format, Qt::ThresholdDither);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(source.save(&buffer, c.writer, c.quality));

  QImage expected;
  ASSERT_TRUE(expected.loadFromData(bytes));
  const Picture want = PictureFromImage(expected);
  const Result<Picture> got = DecodePicture(View(bytes));
  ASSERT_TRUE(got.ok()) << got.error();
  ASSERT_EQ(got.value().width, want.width);
  ASSERT_EQ(got.value().height, want.height);
  int worst = 0;
  for (std::size_t i = 0; i < want.pixels.size(); ++i) {
    for (int shift : {0, 8, 16}) {
      worst = std::max(worst, std::abs(((got.value().pixels[i] >> shift) & 0xFF) - ((want.pixels[i] >> shift) & 0xFF)));
    }
  }
  EXPECT_LE(worst, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Formats, QtWrittenPictures,
                         ::testing::Values(Written{"Bmp1", QImage::Format_Mono, "BMP", -1, 0},
                                           Written{"Bmp8", QImage::Format_Indexed8, "BMP", -1, 0},
                                           Written{"Bmp24", QImage::Format_RGB888, "BMP", -1, 0},
                                           Written{"Bmp32Alpha", QImage::Format_ARGB32, "BMP", -1, 0},
                                           Written{"PngRgb", QImage::Format_RGB32, "PNG", -1, 0},
                                           Written{"PngAlpha", QImage::Format_ARGB32, "PNG", -1, 0},
                                           Written{"PngGrey", QImage::Format_Grayscale8, "PNG", -1, 0},
                                           Written{"PngGrey16", QImage::Format_Grayscale16, "PNG", -1, 0},
                                           Written{"PngRgb16", QImage::Format_RGBX64, "PNG", -1, 0},
                                           Written{"PngPalette", QImage::Format_Indexed8, "PNG", -1, 0},
                                           Written{"PngMono", QImage::Format_Mono, "PNG", -1, 0},
                                           Written{"Jpeg90", QImage::Format_RGB32, "JPEG", 90, 2},
                                           Written{"JpegGrey", QImage::Format_Grayscale8, "JPEG", 75, 2}),
                         [](const auto& test) { return std::string(test.param.name); });

// Bitmaps laid out field by field as Microsoft's BITMAPFILEHEADER and BITMAPINFOHEADER
// describe them (all little-endian), each 2 x 2, with the pixels they must give top row
// first.
struct HandWritten {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::vector<Color> pixels;
};

std::vector<HandWritten> HandWrittenBitmaps() {
  const Color red = PackColor(255, 0, 0), green = PackColor(0, 255, 0), blue = PackColor(0, 0, 255), white = PackColor(255, 255, 255);
  return {
      {"FourBitBottomUp",
       {'B', 'M', 70, 0, 0, 0,   // "BM", file size 70
        0, 0, 0, 0,              // reserved
        62, 0, 0, 0,             // pixels at 14 + 40 + 2 palette entries of 4 bytes
        40, 0, 0, 0,             // BITMAPINFOHEADER
        2, 0, 0, 0, 2, 0, 0, 0,  // 2 x 2, positive height: bottom row first
        1, 0, 4, 0,              // one plane, 4 bits a pixel
        0, 0, 0, 0,              // BI_RGB
        8, 0, 0, 0,              // image size
        0, 0, 0, 0, 0, 0, 0, 0,  // pixels per metre
        2, 0, 0, 0,              // 2 colours used
        0, 0, 0, 0,              // all important
        0, 0, 255, 0,            // entry 0: blue, green, red, reserved = red
        255, 0, 0, 0,            // entry 1: blue
        0x01, 0, 0, 0,           // bottom row: entry 0, entry 1, padded to 4 bytes
        0x10, 0, 0, 0},          // top row: entry 1, entry 0
       {blue, red, red, blue}},
      {"SixteenBitFieldsTopDown",
       {'B', 'M', 74, 0, 0, 0, 0, 0, 0, 0,
        66, 0, 0, 0,                          // pixels after the header and three masks
        40, 0, 0, 0,
        2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF,  // 2 x -2: top row first
        1, 0, 16, 0,
        3, 0, 0, 0,                           // BI_BITFIELDS
        8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x00, 0xF8, 0, 0,                     // red mask 0xF800
        0xE0, 0x07, 0, 0,                     // green mask 0x07E0
        0x1F, 0x00, 0, 0,                     // blue mask 0x001F
        0x00, 0xF8, 0xE0, 0x07,               // red, green
        0x1F, 0x00, 0xFF, 0xFF},              // blue, white
       {red, green, blue, white}},
  };
}

TEST(HandWrittenBitmaps, DecodeToTheirPixels) {
  for (const HandWritten& c : HandWrittenBitmaps()) {
    const Result<Picture> picture = DecodeBmp(c.bytes);
    ASSERT_TRUE(picture.ok()) << c.name << ": " << picture.error();
    EXPECT_EQ(picture.value().width, 2) << c.name;
    EXPECT_EQ(picture.value().pixels, c.pixels) << c.name;
  }
}

TEST(HandWrittenBitmaps, RunLengthCodesFillTheirRowsAndLeaveTheRestAtEntryZero) {
  // A 4 x 3 RLE8 bitmap with a 40-byte header: a run, a literal, a move and the end code.
  std::vector<std::uint8_t> bytes = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,
                                     40, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0, 1, 0, 8, 0, 1, 0, 0, 0,
                                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
                                     0, 0, 0, 0, 255, 255, 255, 0};  // entries: black, white
  bytes.insert(bytes.end(), {4, 1,           // bottom row: four of entry 1
                             0, 0,           // end of line
                             0, 3, 1, 0, 1, 0,  // literal of three: 1 0 1, padded
                             0, 2, 1, 1,     // move right 1 and up 1: the top row, past its last column
                             0, 1});         // end of picture
  const Result<Picture> picture = DecodeBmp(bytes);
  ASSERT_TRUE(picture.ok()) << picture.error();
  const Color w = PackColor(255, 255, 255), k = 0;
  EXPECT_EQ(picture.value().pixels, (std::vector<Color>{k, k, k, k, w, k, w, k, w, w, w, w}));
}

TEST(RefusedPictures, NameTheFault) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"Empty", {}, "empty"},
      {"Text", {'h', 'e', 'l', 'l', 'o'}, "not a BMP, PNG or JPEG"},
      {"BitmapOfTwelveBits",
       {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 12, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "12 bits a pixel"},
      {"BitmapWithoutWidth",
       {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "0 x 1 pixels"},
      {"CompressedTopDown",
       {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 8, 0,
        1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1},
       "top-down"},
  };
  for (const auto& c : cases) {
    const Result<Picture> picture = DecodePicture(c.bytes);
    ASSERT_FALSE(picture.ok()) << c.name;
    EXPECT_NE(picture.error().find(c.reason), std::string::npos) << c.name << ": " << picture.error();
  }
}

TEST(PictureFiles, WrittenFilesReadBackInEveryFormat) {
  Picture picture(5, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) picture.Set(x, y, PackColor(x * 60, y * 120, 200));
  }
  testing::TempDir folder;
  for (const char* name : {"marks.png", "marks.bmp", "marks.PNG", "marks.unknown"}) {
    const std::string path = folder.File(name);
    ASSERT_FALSE(WritePictureFile(picture, path).has_value()) << name;
    const Result<Picture> read = ReadPictureFile(path);
    ASSERT_TRUE(read.ok()) << name << ": " << read.error();
    EXPECT_EQ(read.value().pixels, picture.pixels) << name;
  }
  const std::string jpeg = folder.File("marks.jpg");
  ASSERT_FALSE(WritePictureFile(picture, jpeg).has_value());
  const Result<Picture> read = ReadPictureFile(jpeg);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value().width, 5);
}

TEST(PictureFiles, MissingFilesAndFoldersAreNamedPlainly) {
  testing::TempDir folder;
  EXPECT_EQ(ReadPictureFile(folder.File("absent.png")).error(), "no such file");
  EXPECT_EQ(ReadPictureFile(folder.path()).error(), "it is a folder");
}

}  // namespace
}  // namespace vireon
