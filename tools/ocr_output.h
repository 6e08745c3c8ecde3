#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "selection_pixels.h"
#include "session_state.h"
#include "text_assembly.h"

namespace vireon::ocr {

// The result of recognising one image, as the output formats need it.
struct ImageOutcome {
  std::string file;  // the path as given on the command line
  std::u16string text;
  RecognitionSettings settings;
  bool reversedColorCheck = false;
  PixelRect rectangle;                 // the rectangle read, edges included
  std::vector<RecordOutcome> records;  // one per record of the box list
  std::size_t markedCount = 0;
};

// One JSON object on one line, ending with a line feed:
// {"file", "text", "settings": {"thickness", "colorGap", "colorCount", "reversed"},
//  "rect": [left, top, right, bottom], "boxes": [{"left", "top", "right", "bottom",
//  "color", "glyph", "code"}...], "marked"}. Settings are the stored values (thickness
// -N and so on); line breaks of the box list appear as boxes of -1 with null glyph and code.
std::string JsonLine(const ImageOutcome& outcome);

// A JSON string literal holding exactly these UTF-16 code units: pairs as UTF-8, a lone
// surrogate as its \u escape, so nothing of the text is lost.
std::string JsonString(std::u16string_view text);

// The text for a terminal: every CR LF becomes a line feed, the rest UTF-8 (a lone
// surrogate becomes U+FFFD).
std::string PlainText(std::u16string_view text);

// UTF-8 bytes (a file path) as UTF-16; a byte that is not part of valid UTF-8 becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view bytes);

}  // namespace vireon::ocr
