#pragma once

#include <QByteArray>
#include <QtEndian>

#include <map>
#include <vector>

#include "platform/picture_surface.h"

namespace vireon::testing {

// A Windows bitmap file of `picture` with 1, 4, 8, 24 or 32 bits per pixel, bottom-up rows
// padded to four bytes. The palette formats need every colour of the picture in `palette`.
inline QByteArray BmpFile(const Picture& picture, int bitsPerPixel, const std::vector<Color>& palette = {}) {
  const int paletteSize = bitsPerPixel <= 8 ? (1 << bitsPerPixel) : 0;
  const int rowBytes = ((picture.width * bitsPerPixel + 31) / 32) * 4;
  const int pixelOffset = 14 + 40 + paletteSize * 4;
  const int fileSize = pixelOffset + rowBytes * picture.height;

  QByteArray bytes(fileSize, '\0');
  auto* data = reinterpret_cast<uchar*>(bytes.data());
  const auto put16 = [data](int at, int value) { qToLittleEndian<quint16>(static_cast<quint16>(value), data + at); };
  const auto put32 = [data](int at, int value) { qToLittleEndian<quint32>(static_cast<quint32>(value), data + at); };
  data[0] = 'B';
  data[1] = 'M';
  put32(2, fileSize);
  put32(10, pixelOffset);
  put32(14, 40);                // header size
  put32(18, picture.width);
  put32(22, picture.height);    // positive: rows stored bottom-up
  put16(26, 1);                 // planes
  put16(28, bitsPerPixel);
  put32(30, 0);                 // no compression
  put32(34, rowBytes * picture.height);
  put32(46, paletteSize);

  std::map<Color, int> indexOf;
  for (int i = 0; i < static_cast<int>(palette.size()) && i < paletteSize; ++i) {
    const Color c = palette[static_cast<std::size_t>(i)];
    uchar* entry = data + 54 + i * 4;  // blue, green, red, reserved
    entry[0] = static_cast<uchar>((c >> 16) & 0xFF);
    entry[1] = static_cast<uchar>((c >> 8) & 0xFF);
    entry[2] = static_cast<uchar>(c & 0xFF);
    indexOf[c] = i;
  }

  for (int y = 0; y < picture.height; ++y) {
    uchar* row = data + pixelOffset + (picture.height - 1 - y) * rowBytes;
    for (int x = 0; x < picture.width; ++x) {
      const Color c = picture.At(x, y);
      switch (bitsPerPixel) {
        case 1: row[x / 8] = static_cast<uchar>(row[x / 8] | (indexOf.at(c) << (7 - x % 8))); break;
        case 4: row[x / 2] = static_cast<uchar>(row[x / 2] | (indexOf.at(c) << (x % 2 == 0 ? 4 : 0))); break;
        case 8: row[x] = static_cast<uchar>(indexOf.at(c)); break;
        default: {
          uchar* pixel = row + x * (bitsPerPixel / 8);
          pixel[0] = static_cast<uchar>((c >> 16) & 0xFF);
          pixel[1] = static_cast<uchar>((c >> 8) & 0xFF);
          pixel[2] = static_cast<uchar>(c & 0xFF);
        }
      }
    }
  }
  return bytes;
}

}  // namespace vireon::testing
