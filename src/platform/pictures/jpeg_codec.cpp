#include "platform/pictures/jpeg_codec.h"

#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include <bit>
#include <csetjmp>
#include <cstdlib>
#include <string>

#include "platform/picture_limits.h"

namespace vireon {
namespace {

static_assert(std::endian::native == std::endian::little, "pixels are decoded in place as little-endian colours");

// libjpeg reports a fatal error through error_exit, which must not return: it keeps the
// library's own message and jumps back.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void OnError(j_common_ptr common) {
  auto* errors = reinterpret_cast<JpegErrors*>(common->err);
  (*common->err->format_message)(common, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings (such as data that ends early, which the completeness check has already
// refused) are not printed: the caller reports problems in its own words.
void OnMessage(j_common_ptr, int) {}

struct Decompressor {
  jpeg_decompress_struct info{};
  ~Decompressor() { jpeg_destroy_decompress(&info); }
};

struct Compressor {
  jpeg_compress_struct info{};
  ~Compressor() { jpeg_destroy_compress(&info); }
};

// Adobe writes CMYK inverted (0 is full ink), and so do the files that carry CMYK at all
// in practice; the colour is what remains of white under the three inks and the black.
Color FromInvertedCmyk(const JSAMPLE* cmyk) {
  const int k = cmyk[3];
  return PackColor(cmyk[0] * k / 255, cmyk[1] * k / 255, cmyk[2] * k / 255);
}

bool DecodeInto(Decompressor& state, JpegErrors& errors, std::span<const std::uint8_t> bytes, Picture& picture, std::string& problem) {
  std::vector<JSAMPLE> cmykRow;
  if (setjmp(errors.jump) != 0) {
    problem = errors.message;
    return false;
  }
  jpeg_create_decompress(&state.info);
  state.info.mem->max_memory_to_use = static_cast<long>(kPictureDecodingMegabytes) * 1024 * 1024;
  jpeg_mem_src(&state.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&state.info, TRUE);
  if (const auto tooLarge = PictureSizeProblem(state.info.image_width, state.info.image_height)) {
    problem = *tooLarge;
    return false;
  }
  const bool cmyk = state.info.jpeg_color_space == JCS_CMYK || state.info.jpeg_color_space == JCS_YCCK;
  state.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBX;
  jpeg_start_decompress(&state.info);
  const auto width = static_cast<std::size_t>(state.info.output_width);
  picture = Picture(static_cast<int>(state.info.output_width), static_cast<int>(state.info.output_height));
  if (cmyk) cmykRow.resize(width * 4);
  while (state.info.output_scanline < state.info.output_height) {
    Color* row = picture.pixels.data() + std::size_t{state.info.output_scanline} * width;
    JSAMPROW target = cmyk ? cmykRow.data() : reinterpret_cast<JSAMPROW>(row);
    if (jpeg_read_scanlines(&state.info, &target, 1) != 1) break;
    if (cmyk) {
      for (std::size_t x = 0; x < width; ++x) row[x] = FromInvertedCmyk(cmykRow.data() + 4 * x);
    }
  }
  jpeg_finish_decompress(&state.info);
  return true;
}

bool EncodeInto(Compressor& state, JpegErrors& errors, const Picture& picture, int quality, std::vector<std::uint8_t>& out, std::string& problem) {
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(errors.jump) != 0) {
    problem = errors.message;
    std::free(buffer);
    return false;
  }
  jpeg_create_compress(&state.info);
  jpeg_mem_dest(&state.info, &buffer, &size);
  state.info.image_width = static_cast<JDIMENSION>(picture.width);
  state.info.image_height = static_cast<JDIMENSION>(picture.height);
  state.info.input_components = 4;
  state.info.in_color_space = JCS_EXT_RGBX;
  jpeg_set_defaults(&state.info);
  jpeg_set_quality(&state.info, quality, TRUE);
  jpeg_start_compress(&state.info, TRUE);
  while (state.info.next_scanline < state.info.image_height) {
    // The packed colours are red, green, blue and an unused byte in memory order.
    auto* row = reinterpret_cast<JSAMPROW>(const_cast<Color*>(picture.pixels.data()) + std::size_t{state.info.next_scanline} * static_cast<std::size_t>(picture.width));
    jpeg_write_scanlines(&state.info, &row, 1);
  }
  jpeg_finish_compress(&state.info);
  out.assign(buffer, buffer + size);
  std::free(buffer);
  return true;
}

}  // namespace

Result<Picture> DecodeJpeg(std::span<const std::uint8_t> bytes) {
  Decompressor state;
  JpegErrors errors;
  state.info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnError;
  errors.manager.emit_message = OnMessage;
  Picture picture;
  std::string problem;
  if (!DecodeInto(state, errors, bytes, picture, problem)) return Result<Picture>::Failure(problem);
  // The filler byte libjpeg writes is 0xFF; a packed colour keeps it 0.
  for (Color& pixel : picture.pixels) pixel &= 0xFFFFFF;
  return picture;
}

Result<std::vector<std::uint8_t>> EncodeJpeg(const Picture& picture, int quality) {
  using Encoded = Result<std::vector<std::uint8_t>>;
  Compressor state;
  JpegErrors errors;
  state.info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnError;
  errors.manager.emit_message = OnMessage;
  std::vector<std::uint8_t> out;
  std::string problem;
  if (!EncodeInto(state, errors, picture, quality, out, problem)) return Encoded::Failure(problem);
  return out;
}

}  // namespace vireon
