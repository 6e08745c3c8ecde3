#include "tests/support/degrade_picture.h"

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace vireon::testing {
namespace {

constexpr int kChannels = 3;

int Channel(Color c, int shift) { return (c >> shift) & 0xFF; }

// Where output pixel `at` samples the source along an axis of `from` -> `to` pixels.
struct Tap {
  int low = 0;
  int high = 0;
  double weight = 0;  // of `high`
};

Tap TapFor(int at, int from, int to) {
  const double source = std::clamp((at + 0.5) * from / to - 0.5, 0.0, static_cast<double>(from - 1));
  const int low = static_cast<int>(source);
  return {low, std::min(low + 1, from - 1), source - low};
}

// libjpeg reports fatal errors through a callback that must not return.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void ThrowJpegError(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->jump, 1);
}

// Kept apart from the setjmp frames, which may hold no objects with destructors.
bool Compress(const Picture& picture, int quality, const std::vector<unsigned char>& rgb, unsigned char** data, unsigned long* size,
              JpegError& error) {
  jpeg_compress_struct info{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = ThrowJpegError;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, data, size);
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  info.input_components = kChannels;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const auto stride = static_cast<std::size_t>(picture.width) * kChannels;
  while (info.next_scanline < info.image_height) {
    auto* row = const_cast<unsigned char*>(rgb.data() + info.next_scanline * stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

bool Decompress(unsigned char* data, unsigned long size, std::vector<unsigned char>& rgb, int width, int height, JpegError& error) {
  jpeg_decompress_struct info{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = ThrowJpegError;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, size);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (static_cast<int>(info.output_width) != width || static_cast<int>(info.output_height) != height || info.output_components != kChannels) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  const auto stride = static_cast<std::size_t>(width) * kChannels;
  while (info.output_scanline < info.output_height) {
    unsigned char* row = rgb.data() + info.output_scanline * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

Picture ResizeSmoothly(const Picture& picture, int newWidth, int newHeight) {
  Picture out(std::max(newWidth, 0), std::max(newHeight, 0));
  if (picture.width == 0 || picture.height == 0) return out;
  std::vector<Tap> columns;
  for (int x = 0; x < out.width; ++x) columns.push_back(TapFor(x, picture.width, out.width));
  for (int y = 0; y < out.height; ++y) {
    const Tap row = TapFor(y, picture.height, out.height);
    for (int x = 0; x < out.width; ++x) {
      const Tap& column = columns[static_cast<std::size_t>(x)];
      auto mix = [&](int shift) {
        auto along = [&](int sy) {
          return Channel(picture.At(column.low, sy), shift) * (1 - column.weight) + Channel(picture.At(column.high, sy), shift) * column.weight;
        };
        return static_cast<int>(std::lround(along(row.low) * (1 - row.weight) + along(row.high) * row.weight));
      };
      out.Set(x, y, PackColor(mix(0), mix(8), mix(16)));
    }
  }
  return out;
}

Result<Picture> JpegRoundTrip(const Picture& picture, int quality) {
  if (picture.width <= 0 || picture.height <= 0) return Result<Picture>::Failure("JPEG round trip: the picture is empty");
  std::vector<unsigned char> rgb;
  rgb.reserve(picture.pixels.size() * kChannels);
  for (Color c : picture.pixels) {
    for (int shift : {0, 8, 16}) rgb.push_back(static_cast<unsigned char>(Channel(c, shift)));
  }
  JpegError error{};
  unsigned char* data = nullptr;
  unsigned long size = 0;
  const bool compressed = Compress(picture, std::clamp(quality, 1, 100), rgb, &data, &size, error);
  const bool decompressed = compressed && Decompress(data, size, rgb, picture.width, picture.height, error);
  std::free(data);
  if (!decompressed) return Result<Picture>::Failure(std::string("JPEG round trip failed: ") + error.message);
  Picture out(picture.width, picture.height);
  for (std::size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = PackColor(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
  return out;
}

}  // namespace vireon::testing
