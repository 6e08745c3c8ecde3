#include "platform/json_line.h"

#include "platform/text_holder.h"

#include <cstdio>

namespace vireon {
namespace {

// nlohmann/json holds UTF-8 and refuses a lone surrogate, which UTF-8 has no form for. Each
// one is carried through it as this noncharacter (U+FDD0) followed by its four hex digits,
// and DumpJson writes it out as the \u escape; a U+FDD0 of the text itself is carried
// doubled, so the two never mix.
constexpr std::string_view kCarrier = "\xEF\xB7\x90";

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

Json JsonFromText(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      char digits[8];
      std::snprintf(digits, sizeof digits, "%04x", static_cast<unsigned>(c));
      out += kCarrier;
      out += digits;
    } else if (c == 0xFDD0) {
      out += kCarrier;
      out += kCarrier;
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

Json JsonFromBytes(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes.substr(i, kCarrier.size()) == kCarrier) {
      out += kCarrier;
      out += kCarrier;
      i += kCarrier.size() - 1;
    } else {
      out += bytes[i];
    }
  }
  return out;
}

Json JsonFromPath(const std::filesystem::path& path) { return JsonFromBytes(path.native()); }

std::string DumpJson(const Json& value) {
  const std::string dumped = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string out;
  out.reserve(dumped.size());
  for (std::size_t i = 0; i < dumped.size();) {
    if (dumped.compare(i, kCarrier.size(), kCarrier) != 0) {
      out += dumped[i++];
      continue;
    }
    const std::size_t next = i + kCarrier.size();
    if (dumped.compare(next, kCarrier.size(), kCarrier) == 0) {
      out += kCarrier;
      i = next + kCarrier.size();
    } else if (next + 4 <= dumped.size() && IsHexDigit(dumped[next]) && IsHexDigit(dumped[next + 1]) &&
               IsHexDigit(dumped[next + 2]) && IsHexDigit(dumped[next + 3])) {
      out += "\\u";
      out.append(dumped, next, 4);
      i = next + 4;
    } else {
      out += kCarrier;
      i = next;
    }
  }
  return out;
}

std::string DumpJsonLine(const Json& value) { return DumpJson(value) + '\n'; }

}  // namespace vireon
