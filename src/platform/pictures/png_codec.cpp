#include "platform/pictures/png_codec.h"

#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstring>
#include <limits>

#include "platform/picture_limits.h"

namespace vireon {
namespace {

// Decoded rows are written straight into the picture: with a filler byte after red, green
// and blue, each pixel's four bytes are the packed 0x00BBGGRR colour on a little-endian
// machine.
static_assert(std::endian::native == std::endian::little, "pixels are decoded in place as little-endian colours");

// libpng reports errors by calling back, and the callback must not return; it keeps the
// message and jumps back to the call that set the jump point.
struct PngErrors {
  std::jmp_buf jump;
  char message[256] = {};
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
  std::strncpy(errors->message, message, sizeof(errors->message) - 1);
  std::longjmp(errors->jump, 1);
}

void OnWarning(png_structp, png_const_charp) {}

struct ByteSource {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<ByteSource*>(png_get_io_ptr(png));
  if (count > source->bytes.size() - source->at) png_error(png, "the file ends early");
  std::memcpy(out, source->bytes.data() + source->at, count);
  source->at += count;
}

void WriteBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

void FlushNothing(png_structp) {}

// Everything libpng allocates between a jump point and a longjmp is released by its own
// destroy call; the objects here own nothing else, so the jump skips no destructor that
// matters.
struct ReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

struct WriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~WriteState() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

// Decodes into `picture`; kept apart from objects with destructors because of the jumps.
bool DecodeInto(ReadState& state, ByteSource& source, PngErrors& errors, Picture& picture, std::string& problem) {
  std::vector<png_bytep> rows;
  if (setjmp(errors.jump) != 0) {
    problem = errors.message;
    return false;
  }
  png_set_read_fn(state.png, &source, ReadBytes);
  // The size limit is ours, checked below with its own message.
  png_set_user_limits(state.png, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max());
  png_read_info(state.png, state.info);
  const png_uint_32 width = png_get_image_width(state.png, state.info);
  const png_uint_32 height = png_get_image_height(state.png, state.info);
  if (const auto tooLarge = PictureSizeProblem(width, height)) {
    problem = *tooLarge;
    return false;
  }
  const int colourType = png_get_color_type(state.png, state.info);
  png_set_scale_16(state.png);
  png_set_packing(state.png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(state.png);
  if (colourType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(state.png, state.info) < 8) png_set_expand_gray_1_2_4_to_8(state.png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(state.png);
  if (colourType & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(state.png);
  png_set_filler(state.png, 0, PNG_FILLER_AFTER);
  png_set_interlace_handling(state.png);
  png_read_update_info(state.png, state.info);
  if (png_get_rowbytes(state.png, state.info) != std::size_t{width} * 4) {
    problem = "its pixels could not be brought to 8-bit colour";
    return false;
  }
  picture = Picture(static_cast<int>(width), static_cast<int>(height));
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(picture.pixels.data() + std::size_t{y} * width);
  png_read_image(state.png, rows.data());
  return true;
}

bool EncodeInto(WriteState& state, PngErrors& errors, const Picture& picture, std::vector<std::uint8_t>& out, std::string& problem) {
  std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) * 3);
  if (setjmp(errors.jump) != 0) {
    problem = errors.message;
    return false;
  }
  png_set_write_fn(state.png, &out, WriteBytes, FlushNothing);
  png_set_IHDR(state.png, state.info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(state.png, state.info);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Color c = picture.At(x, y);
      row[3 * static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(c);
      row[3 * static_cast<std::size_t>(x) + 1] = static_cast<std::uint8_t>(c >> 8);
      row[3 * static_cast<std::size_t>(x) + 2] = static_cast<std::uint8_t>(c >> 16);
    }
    png_write_row(state.png, row.data());
  }
  png_write_end(state.png, nullptr);
  return true;
}

}  // namespace

Result<Picture> DecodePng(std::span<const std::uint8_t> bytes) {
  PngErrors errors;
  ReadState state;
  state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, OnError, OnWarning);
  if (state.png) state.info = png_create_info_struct(state.png);
  if (!state.png || !state.info) return Result<Picture>::Failure("out of memory");
  ByteSource source{bytes, 0};
  Picture picture;
  std::string problem;
  if (!DecodeInto(state, source, errors, picture, problem)) return Result<Picture>::Failure(problem);
  for (Color& pixel : picture.pixels) pixel &= 0xFFFFFF;
  return picture;
}

Result<std::vector<std::uint8_t>> EncodePng(const Picture& picture) {
  using Encoded = Result<std::vector<std::uint8_t>>;
  PngErrors errors;
  WriteState state;
  state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnError, OnWarning);
  if (state.png) state.info = png_create_info_struct(state.png);
  if (!state.png || !state.info) return Encoded::Failure("out of memory");
  std::vector<std::uint8_t> out;
  std::string problem;
  if (!EncodeInto(state, errors, picture, out, problem)) return Encoded::Failure(problem);
  return out;
}

}  // namespace vireon
