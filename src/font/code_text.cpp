#include "font/code_text.h"

#include <iconv.h>

#include <array>
#include <cerrno>

namespace vireon {
namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; 0 marks the five unused codes.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Half-width katakana fill one byte codes 0xA1..0xDF of Shift-JIS in Unicode order.
constexpr std::uint16_t kFirstHalfWidthKatakana = 0xA1;
constexpr std::uint16_t kLastHalfWidthKatakana = 0xDF;
constexpr char16_t kUnicodeHalfWidthKatakana = 0xFF61;

// Two-byte Shift-JIS codes go through the system's converter for Microsoft's variant
// (code page 932), the one DS games were written with.
std::u16string ShiftJisPair(std::uint16_t code) {
  static thread_local iconv_t converter = iconv_open("UTF-16LE", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  char out[8] = {};
  char* inPointer = in;
  char* outPointer = out;
  std::size_t inLeft = sizeof in, outLeft = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) return {};
  std::u16string text;
  for (char* p = out; p + 1 < outPointer; p += 2) {
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1]) << 8));
  }
  return text;
}

}  // namespace

std::u16string CodeText(FontEncoding encoding, std::uint16_t code) {
  switch (encoding) {
    case FontEncoding::Utf8:
    case FontEncoding::Utf16:
      // Maps of both encodings number characters by their Unicode value.
      return std::u16string(1, static_cast<char16_t>(code));
    case FontEncoding::Windows1252:
      if (code > 0xFF) return {};
      if (code >= 0x80 && code <= 0x9F) {
        const char16_t c = kWindows1252High[code - 0x80];
        return c == 0 ? std::u16string() : std::u16string(1, c);
      }
      return std::u16string(1, static_cast<char16_t>(code));
    case FontEncoding::ShiftJis:
      if (code < 0x80) return std::u16string(1, static_cast<char16_t>(code));
      if (code >= kFirstHalfWidthKatakana && code <= kLastHalfWidthKatakana) {
        return std::u16string(1, static_cast<char16_t>(kUnicodeHalfWidthKatakana + (code - kFirstHalfWidthKatakana)));
      }
      if (code <= 0xFF) return {};
      return ShiftJisPair(code);
  }
  return {};
}

}  // namespace vireon
