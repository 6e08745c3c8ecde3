// Screenshots past the size limit are refused with a message that says why, before they
// are decoded where the file's header tells the size; pictures up to the limit are read,
// also those past the decoders' own default memory limit.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "batch/image_files.h"
#include "tests/support/nftr_builder.h"
#include "platform/picture_limits.h"

namespace vireon {
namespace {

std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes, std::size_t from) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG file claiming the given size whose only image data is an empty chunk: a few dozen
// bytes that would decode to gigabytes.
void WritePngHeader(const std::string& path, std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto put32 = [&](std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  };
  const auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
    put32(static_cast<std::uint32_t>(data.size()));
    const std::size_t start = bytes.size();
    bytes.insert(bytes.end(), type, type + 4);
    bytes.insert(bytes.end(), data.begin(), data.end());
    put32(Crc32(bytes, start));
  };
  std::vector<std::uint8_t> header;
  for (const std::uint32_t value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<std::uint8_t>(value >> shift));
  }
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits a channel, RGB, no interlace
  chunk("IHDR", header);
  chunk("IDAT", {});
  chunk("IEND", {});
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

void WritePng(const std::string& path, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(qRgb(10, 20, 30));
  ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
}

TEST(PictureLimits, RefusesPicturesPastTheLimitAndSaysWhy) {
  testing::TempDir folder;
  const struct {
    const char* name;
    int width;
    int height;
    bool headerOnly;
  } cases[] = {
      {"claims_huge.png", 100000, 100000, true},
      {"one_past_wide.png", kMaxPictureSide + 1, 1, false},
      {"one_past_high.png", 2, kMaxPictureSide + 1, false},
  };
  for (const auto& c : cases) {
    const std::string path = folder.File(c.name);
    if (c.headerOnly) {
      WritePngHeader(path, static_cast<std::uint32_t>(c.width), static_cast<std::uint32_t>(c.height));
    } else {
      WritePng(path, c.width, c.height);
    }
    const Result<Picture> picture = ocr::LoadPicture(path);
    ASSERT_FALSE(picture.ok()) << c.name;
    EXPECT_EQ(picture.error(), "cannot read image \"" + path + "\": it is " + std::to_string(c.width) + " x " +
                                   std::to_string(c.height) + " pixels, larger than the 16384 x 16384 that can be read");
  }
}

TEST(PictureLimits, ReadsPicturesUpToTheLimit) {
  testing::TempDir folder;
  // 6000 x 6000 takes 137 MiB decoded, past the readers' default of 128 MiB.
  const struct {
    int width;
    int height;
  } cases[] = {{kMaxPictureSide, 2}, {3, kMaxPictureSide}, {6000, 6000}};
  for (const auto& c : cases) {
    const std::string path = folder.File("picture.png");
    WritePng(path, c.width, c.height);
    const Result<Picture> picture = ocr::LoadPicture(path);
    ASSERT_TRUE(picture.ok()) << picture.error();
    EXPECT_EQ(picture.value().width, c.width);
    EXPECT_EQ(picture.value().height, c.height);
    EXPECT_EQ(picture.value().At(c.width - 1, c.height - 1), PackColor(10, 20, 30));
  }
}

}  // namespace
}  // namespace vireon
