#include "platform/pictures/bmp_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <string>

#include "platform/picture_limits.h"

namespace vireon {
namespace {

using Bytes = std::span<const std::uint8_t>;

// The layout as Microsoft's BITMAPFILEHEADER and BITMAPINFOHEADER describe it, all
// little-endian: "BM", the file size, two reserved words and the offset of the pixels;
// then the information header, whose first field is its own size.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kPixelOffsetAt = 10;
constexpr std::size_t kCoreHeaderSize = 12;  // OS/2: 16-bit sizes, 3-byte palette entries
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kMasksAt = kFileHeaderSize + kInfoHeaderSize;  // inside V2 and later headers
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

std::uint32_t Le16(Bytes b, std::size_t at) { return b[at] | (std::uint32_t{b[at + 1]} << 8); }
std::uint32_t Le32(Bytes b, std::size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }

Result<Picture> Fail(std::string reason) { return Result<Picture>::Failure(std::move(reason)); }

// A channel held in some bits of a 16- or 32-bit pixel, scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t largest = 0;

  static Channel Of(std::uint32_t mask) {
    Channel channel;
    channel.mask = mask;
    if (mask == 0) return channel;
    channel.shift = std::countr_zero(mask);
    channel.largest = mask >> channel.shift;
    return channel;
  }
  int Value(std::uint32_t pixel) const {
    if (largest == 0) return 0;
    return static_cast<int>((((pixel & mask) >> shift) * 255u + largest / 2) / largest);
  }
};

struct Header {
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool topDown = false;
  int bitsPerPixel = 0;
  std::uint32_t compression = kUncompressed;
  std::vector<Color> palette;
  std::array<Channel, 3> channels;  // red, green, blue
  std::size_t pixelsAt = 0;
};

Result<Header> ReadHeader(Bytes bytes) {
  using Failed = Result<Header>;
  if (bytes.size() < kFileHeaderSize + 4) return Failed::Failure("the file ends inside its header");
  const std::size_t infoSize = Le32(bytes, kFileHeaderSize);
  if (infoSize < kCoreHeaderSize || infoSize > bytes.size() - kFileHeaderSize) {
    return Failed::Failure("the file ends inside its header");
  }
  if (infoSize != kCoreHeaderSize && infoSize < kInfoHeaderSize) {
    return Failed::Failure("its information header of " + std::to_string(infoSize) + " bytes is of no known kind");
  }
  Header header;
  const std::size_t info = kFileHeaderSize;
  std::size_t entrySize = 4;
  std::uint32_t coloursUsed = 0;
  if (infoSize == kCoreHeaderSize) {
    header.width = Le16(bytes, info + 4);
    header.height = static_cast<std::int16_t>(Le16(bytes, info + 6));
    header.bitsPerPixel = static_cast<int>(Le16(bytes, info + 10));
    entrySize = 3;
  } else {
    header.width = static_cast<std::int32_t>(Le32(bytes, info + 4));
    header.height = static_cast<std::int32_t>(Le32(bytes, info + 8));
    header.bitsPerPixel = static_cast<int>(Le16(bytes, info + 14));
    header.compression = Le32(bytes, info + 16);
    coloursUsed = Le32(bytes, info + 32);
  }
  header.topDown = header.height < 0;
  header.height = std::llabs(header.height);
  if (header.width <= 0 || header.height == 0) {
    return Failed::Failure("it claims a size of " + std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels");
  }
  if (const auto problem = PictureSizeProblem(header.width, header.height)) return Failed::Failure(*problem);

  const int bits = header.bitsPerPixel;
  const bool runLength = header.compression == kRle8 || header.compression == kRle4;
  const bool bitFields = header.compression == kBitFields || header.compression == kAlphaBitFields;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    return Failed::Failure("it has " + std::to_string(bits) + " bits a pixel, which no bitmap has");
  }
  if (header.compression != kUncompressed && !runLength && !bitFields) {
    return Failed::Failure("its compression " + std::to_string(header.compression) + " is not supported");
  }
  if ((header.compression == kRle8 && bits != 8) || (header.compression == kRle4 && bits != 4) ||
      (bitFields && bits != 16 && bits != 32)) {
    return Failed::Failure("its compression " + std::to_string(header.compression) + " does not go with " +
                           std::to_string(bits) + " bits a pixel");
  }
  if (runLength && header.topDown) return Failed::Failure("its rows run top-down, which compressed bitmaps cannot");

  // Bit-field masks follow a 40-byte header and sit inside the longer ones at the same place.
  std::size_t paletteAt = info + infoSize;
  if (bitFields) {
    const std::size_t maskCount = header.compression == kBitFields ? 3 : 4;
    if (infoSize == kInfoHeaderSize) paletteAt += maskCount * 4;
    if (kMasksAt + 12 > bytes.size()) return Failed::Failure("the file ends inside its colour masks");
    for (std::size_t c = 0; c < 3; ++c) header.channels[c] = Channel::Of(Le32(bytes, kMasksAt + 4 * c));
  } else if (bits == 16) {
    header.channels = {Channel::Of(0x7C00), Channel::Of(0x03E0), Channel::Of(0x001F)};
  } else if (bits == 32) {
    header.channels = {Channel::Of(0xFF0000), Channel::Of(0xFF00), Channel::Of(0xFF)};
  }

  if (bits <= 8) {
    std::size_t colours = std::size_t{1} << bits;
    if (coloursUsed != 0 && coloursUsed < colours) colours = coloursUsed;
    if (paletteAt + colours * entrySize > bytes.size()) return Failed::Failure("the file ends inside its colour table");
    header.palette.reserve(std::size_t{1} << bits);
    for (std::size_t i = 0; i < colours; ++i) {
      const std::size_t at = paletteAt + i * entrySize;
      header.palette.push_back(PackColor(bytes[at + 2], bytes[at + 1], bytes[at]));
    }
    // Indices past a short table show black, as they do in the readers that draw them at all.
    header.palette.resize(std::size_t{1} << bits, 0);
  }

  header.pixelsAt = Le32(bytes, kPixelOffsetAt);
  if (header.pixelsAt >= bytes.size()) return Failed::Failure("the file holds no pixel data");
  return header;
}

void DecodeRows(Bytes bytes, const Header& header, Picture& picture) {
  const auto width = static_cast<std::size_t>(header.width);
  const std::size_t stride = (width * static_cast<std::size_t>(header.bitsPerPixel) + 31) / 32 * 4;
  const int bits = header.bitsPerPixel;
  for (int row = 0; row < picture.height; ++row) {
    const std::size_t at = header.pixelsAt + static_cast<std::size_t>(row) * stride;
    if (at + stride > bytes.size()) return;  // the completeness check refuses this before
    const std::uint8_t* data = bytes.data() + at;
    const int y = header.topDown ? row : picture.height - 1 - row;
    Color* out = picture.pixels.data() + static_cast<std::size_t>(y) * width;
    for (std::size_t x = 0; x < width; ++x) {
      switch (bits) {
        case 1: out[x] = header.palette[(data[x / 8] >> (7 - x % 8)) & 1]; break;
        case 4: out[x] = header.palette[(data[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF]; break;
        case 8: out[x] = header.palette[data[x]]; break;
        case 24: out[x] = PackColor(data[3 * x + 2], data[3 * x + 1], data[3 * x]); break;
        default: {
          const std::uint32_t pixel = bits == 16 ? (data[2 * x] | (std::uint32_t{data[2 * x + 1]} << 8))
                                                 : Le32(bytes, at + 4 * x);
          out[x] = PackColor(header.channels[0].Value(pixel), header.channels[1].Value(pixel), header.channels[2].Value(pixel));
        }
      }
    }
  }
}

// Run-length data: pairs of a count and a value, or 0 and an escape (0 end of line, 1 end
// of picture, 2 a move right and up by the next two bytes, 3 and up that many literal
// pixels, padded to a whole 16-bit word). Pixels the codes never reach stay at palette
// entry 0.
void DecodeRunLength(Bytes bytes, const Header& header, Picture& picture) {
  const bool fourBit = header.compression == kRle4;
  std::fill(picture.pixels.begin(), picture.pixels.end(), header.palette[0]);
  std::int64_t x = 0;
  std::int64_t row = 0;  // from the bottom
  const auto put = [&](std::uint32_t index) {
    if (x < picture.width && row < picture.height) picture.Set(static_cast<int>(x), static_cast<int>(picture.height - 1 - row), header.palette[index]);
    ++x;
  };
  std::size_t at = header.pixelsAt;
  while (at + 2 <= bytes.size() && row < picture.height) {
    const std::uint8_t count = bytes[at];
    const std::uint8_t value = bytes[at + 1];
    at += 2;
    if (count != 0) {
      for (int i = 0; i < count && x < picture.width; ++i) put(fourBit ? (i % 2 == 0 ? value >> 4 : value & 0xF) : value);
      continue;
    }
    if (value == 0) {
      x = 0;
      ++row;
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      if (at + 2 > bytes.size()) return;
      x += bytes[at];
      row += bytes[at + 1];
      at += 2;
    } else {
      std::size_t literal = fourBit ? (value + 1u) / 2u : value;
      if (at + literal > bytes.size()) return;
      for (int i = 0; i < value; ++i) {
        const std::uint8_t byte = bytes[at + (fourBit ? static_cast<std::size_t>(i) / 2 : static_cast<std::size_t>(i))];
        put(fourBit ? (i % 2 == 0 ? byte >> 4 : byte & 0xF) : byte);
      }
      literal += literal % 2;
      at += literal;
    }
  }
}

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace

Result<Picture> DecodeBmp(std::span<const std::uint8_t> bytes) {
  Result<Header> header = ReadHeader(bytes);
  if (!header.ok()) return Fail(header.error());
  const Header& layout = header.value();
  Picture picture(static_cast<int>(layout.width), static_cast<int>(layout.height));
  if (layout.compression == kRle8 || layout.compression == kRle4) {
    DecodeRunLength(bytes, layout, picture);
  } else {
    DecodeRows(bytes, layout, picture);
  }
  return picture;
}

std::vector<std::uint8_t> EncodeBmp(const Picture& picture) {
  const auto width = static_cast<std::uint32_t>(picture.width);
  const auto height = static_cast<std::uint32_t>(picture.height);
  const std::uint32_t stride = (width * 3 + 3) / 4 * 4;
  const std::uint32_t pixelsAt = kFileHeaderSize + kInfoHeaderSize;
  std::vector<std::uint8_t> out;
  out.reserve(pixelsAt + std::size_t{stride} * height);
  out.push_back('B');
  out.push_back('M');
  Put32(out, pixelsAt + stride * height);
  Put32(out, 0);
  Put32(out, pixelsAt);
  Put32(out, kInfoHeaderSize);
  Put32(out, width);
  Put32(out, height);
  Put16(out, 1);   // planes
  Put16(out, 24);  // bits a pixel
  for (int field = 0; field < 6; ++field) Put32(out, 0);  // uncompressed; sizes and counts left to the reader
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) {
      const Color c = picture.At(x, y);
      out.push_back(static_cast<std::uint8_t>(c >> 16));
      out.push_back(static_cast<std::uint8_t>(c >> 8));
      out.push_back(static_cast<std::uint8_t>(c));
    }
    out.resize(out.size() + (stride - width * 3), 0);
  }
  return out;
}

}  // namespace vireon
