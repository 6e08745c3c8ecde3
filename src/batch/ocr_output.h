#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reading/reading_result.h"
#include "reading/reading_settings.h"
#include "batch/run_options.h"
#include "workbench/core/auto_optimize.h"

namespace vireon::ocr {

// How a settings search ended: the accuracy it started at, the level of its last pass
// (up to kLowestAccuracyLevel) and whether a trial gave a result.
struct AutoSearchReport {
  Accuracy accuracy = Accuracy::Normal;
  int level = 0;
  bool found = false;
};

// The result of recognising one image, as the output formats need it.
struct ImageOutcome {
  std::string file;  // the path as given on the command line
  reading::Reading reading;  // with --join-lines, its lines joined into one
  std::size_t markedCount = 0;

  // Classic engine: the settings read with, given or found by the search.
  RecognitionSettings settings;
  bool reversedColorCheck = false;
  std::optional<AutoSearchReport> search;
};

// One JSON object on one line, ending with a line feed. Classic:
// {"file", "engine": "classic", "text", "settings": {"thickness", "colorGap",
//  "colorCount", "reversed"}, "rect": [left, top, right, bottom], "boxes": [{"left", "top",
//  "right", "bottom", "color", "glyph", "code"}...], "marked"}, and after a search
//  "auto": {"accuracy", "level", "found"}. Settings are the stored values (thickness -N
// and so on); line breaks of the box list appear as boxes of -1 with null glyph and code.
// Exact:
// {"file", "engine": "exact", "text", "rect", "scale", "characters": [{"kind", "text",
//  "glyph", "code", "x", "y", "line", "placeholder", "alternatives", "confidence"}...], "marked"},
// with kind "glyph", "space" or "placeholder" and null for a missing glyph or code. Read
// with no selection, also "blocks": [{"box": [left, top, right, bottom], "lines": [text...],
//  "characters": [...]}...] in reading order, lines numbered within each block.
std::string JsonLine(const ImageOutcome& outcome);

// The text for a terminal: every CR LF becomes a line feed, the rest UTF-8 (a lone
// surrogate becomes U+FFFD).
std::string PlainText(std::u16string_view text);
// The same for a reading's lines: each line in UTF-8 followed by a line feed.
std::string PlainText(const std::vector<std::u16string>& lines);

}  // namespace vireon::ocr
