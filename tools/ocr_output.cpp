#include "tools/ocr_output.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/text_holder.h"

namespace vireon::ocr {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendUnicodeEscape(std::string& out, unsigned unit) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", unit);
  out += escape;
}

template <typename T>
std::string NumberOrNull(const std::optional<T>& value) {
  return value ? std::to_string(static_cast<std::int64_t>(*value)) : "null";
}

std::string RecordJson(const reading::ClassicRecord& record) {
  const CharBox& box = record.box;
  return "{\"left\":" + std::to_string(box.left) + ",\"top\":" + std::to_string(box.top) +
         ",\"right\":" + std::to_string(box.right) + ",\"bottom\":" + std::to_string(box.bottom) +
         ",\"color\":" + std::to_string(box.color) + ",\"glyph\":" + NumberOrNull(record.glyphIndex) +
         ",\"code\":" + NumberOrNull(record.codeUnit) + "}";
}

std::string CharacterJson(const reading::ReadCharacter& character) {
  static constexpr const char* kKinds[] = {"glyph", "space", "placeholder"};
  std::string json = std::string("{\"kind\":\"") + kKinds[static_cast<int>(character.kind)] +
                     "\",\"text\":" + JsonString(character.text) + ",\"glyph\":" + NumberOrNull(character.glyph) +
                     ",\"code\":" + NumberOrNull(character.code) + ",\"x\":" + std::to_string(character.x) +
                     ",\"y\":" + std::to_string(character.y) + ",\"line\":" + std::to_string(character.line) +
                     ",\"placeholder\":" + (character.placeholder ? "true" : "false") + ",\"alternatives\":[";
  for (std::size_t i = 0; i < character.lookAlikes.size(); ++i) {
    if (i != 0) json += ',';
    json += std::to_string(character.lookAlikes[i]);
  }
  // Three significant digits say how sure a reading is; more would only be noise.
  char confidence[16];
  std::snprintf(confidence, sizeof confidence, "%.3g", static_cast<double>(character.confidence));
  return json + "],\"confidence\":" + confidence + "}";
}

std::string RectJson(const PixelRect& rect) {
  return "[" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
         std::to_string(rect.bottom) + "]";
}

std::string ClassicJson(const ImageOutcome& outcome) {
  std::string json = ",\"settings\":{\"thickness\":" + std::to_string(outcome.settings.thickness) +
                     ",\"colorGap\":" + std::to_string(outcome.settings.colorGap) +
                     ",\"colorCount\":" + std::to_string(outcome.settings.colorCount) +
                     ",\"reversed\":" + (outcome.reversedColorCheck ? "true" : "false") + "}";
  const std::vector<reading::ClassicRecord>& records = outcome.reading.classicRecords;
  json += ",\"rect\":" + RectJson(outcome.reading.rectangle) + ",\"boxes\":[";
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i != 0) json += ',';
    json += RecordJson(records[i]);
  }
  json += "]";
  if (const auto& search = outcome.search) {
    json += ",\"auto\":{\"accuracy\":\"" + std::string(AccuracyName(search->accuracy)) +
            "\",\"level\":" + std::to_string(search->level) + ",\"found\":" + (search->found ? "true" : "false") + "}";
  }
  return json;
}

std::string CharactersJson(const std::vector<reading::ReadCharacter>& characters) {
  std::string json = "[";
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (i != 0) json += ',';
    json += CharacterJson(characters[i]);
  }
  return json + "]";
}

// A font's path as a JSON string; bytes that are not UTF-8 become U+FFFD.
std::string FontJson(const std::string& path) {
  return ",\"font\":" + nlohmann::json(path).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Only readings with several fonts name the font of each block (or of a selection).
std::string BlockJson(const reading::ReadBlock& block) {
  std::string json = "{\"box\":" + RectJson(block.box);
  if (!block.font.empty()) json += FontJson(block.font);
  json += ",\"lines\":[";
  for (std::size_t i = 0; i < block.lines.size(); ++i) {
    if (i != 0) json += ',';
    json += JsonString(block.lines[i]);
  }
  return json + "],\"characters\":" + CharactersJson(block.characters) + "}";
}

std::string ExactJson(const ImageOutcome& outcome) {
  const reading::Reading& reading = outcome.reading;
  std::string json = ",\"rect\":" + RectJson(reading.rectangle) + ",\"scale\":" + std::to_string(reading.scale) +
                     ",\"characters\":" + CharactersJson(reading.characters);
  if (!reading.font.empty()) json += FontJson(reading.font);
  if (reading.unread != reading::Unread::Read) {
    json += ",\"unread\":\"" + std::string(reading::UnreadText(reading.unread)) + "\"";
  }
  if (reading.blocks) {
    json += ",\"blocks\":[";
    for (std::size_t i = 0; i < reading.blocks->size(); ++i) {
      if (i != 0) json += ',';
      json += BlockJson((*reading.blocks)[i]);
    }
    json += "]";
  }
  return json;
}

}  // namespace

std::string JsonString(std::u16string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    switch (c) {
      case u'"': out += "\\\""; continue;
      case u'\\': out += "\\\\"; continue;
      case u'\b': out += "\\b"; continue;
      case u'\f': out += "\\f"; continue;
      case u'\n': out += "\\n"; continue;
      case u'\r': out += "\\r"; continue;
      case u'\t': out += "\\t"; continue;
      default: break;
    }
    if (c < 0x20) {
      AppendUnicodeEscape(out, c);
    } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      out += ToUtf8(std::u16string{c, text[i + 1]});
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      // UTF-8 has no form for half a pair; the escape keeps the code unit itself.
      AppendUnicodeEscape(out, c);
    } else {
      out += ToUtf8(std::u16string(1, c));
    }
  }
  out += '"';
  return out;
}

std::string JsonLine(const ImageOutcome& outcome) {
  const bool exact = outcome.reading.engine == Engine::Exact;
  std::string line = "{\"file\":" + JsonString(Utf16FromUtf8(outcome.file)) + ",\"engine\":\"" +
                     (exact ? "exact" : "classic") + "\",\"text\":" + JsonString(outcome.reading.Text());
  line += exact ? ExactJson(outcome) : ClassicJson(outcome);
  line += ",\"marked\":" + std::to_string(outcome.markedCount) + "}\n";
  return line;
}

std::string PlainText(const std::vector<std::u16string>& lines) {
  std::string text;
  for (const std::u16string& line : lines) text += ToUtf8(line) + '\n';
  return text;
}

std::string PlainText(std::u16string_view text) {
  std::u16string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    lines += text[i];
  }
  return ToUtf8(lines);
}

std::u16string Utf16FromUtf8(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    int length = 0;
    char32_t c = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
      length = 1, c = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, c = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, c = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, c = lead & 0x07, smallest = 0x10000;
    }
    bool valid = length > 0 && i + static_cast<std::size_t>(length) <= bytes.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    valid = valid && c >= smallest && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    if (!valid) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += static_cast<std::size_t>(length);
  }
  return out;
}

}  // namespace vireon::ocr
