/*
 * Turns one image's recognition outcome into a single JSON line, and turns recognised text into
 * UTF-8 for plain output. JsonLine writes the fields every reading shares, then branches on the
 * engine: AddClassic adds the settings, the rectangle and one record per box, while AddExact adds
 * characters and, when the reading has blocks, its screens and blocks. Small helpers write
 * rectangles as four-number arrays and missing optional numbers as null, and round floats by
 * printing them with a few significant digits and parsing the text back. The two PlainText
 * overloads either end every line with a line feed or drop the CR of each CR LF pair.
 */
#include "batch/ocr_output.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/json_line.h"
#include "platform/text_holder.h"

namespace vireon::ocr {
namespace {

// A missing value becomes JSON null; a present one is widened to a 64-bit integer, so glyph
// indexes and code units are always written as integer numbers.
template <typename T>
Json NumberOrNull(const std::optional<T>& value) {
  if (!value) return nullptr;
  return static_cast<std::int64_t>(*value);
}

Json RecordJson(const reading::ClassicRecord& record) {
  const CharBox& box = record.box;
  return Json{{"left", box.left},   {"top", box.top},
              {"right", box.right}, {"bottom", box.bottom},
              {"color", box.color}, {"glyph", NumberOrNull(record.glyphIndex)},
              {"code", NumberOrNull(record.codeUnit)}};
}

// Three significant digits say how sure a reading is; more would only be noise. A whole
// number is written without a fraction ("1", not "1.0").
Json ConfidenceJson(float confidence) {
  char text[16];
  // 0.98765 prints as "0.988" and parses back to 0.988, while 0.9996 prints as "1", parses to 1.0
  // and is written as the integer 1.
  std::snprintf(text, sizeof text, "%.3g", static_cast<double>(confidence));
  const double rounded = std::strtod(text, nullptr);
  if (rounded == std::floor(rounded)) return static_cast<std::int64_t>(rounded);
  return rounded;
}

Json CharacterJson(const reading::ReadCharacter& character) {
  // Indexed by the integer value of the kind, so the kinds must take the values 0, 1 and 2 in this
  // order.
  static constexpr const char* kKinds[] = {"glyph", "space", "placeholder"};
  return Json{{"kind", kKinds[static_cast<int>(character.kind)]},
              {"text", JsonFromText(character.text)},
              {"glyph", NumberOrNull(character.glyph)},
              {"code", NumberOrNull(character.code)},
              {"x", character.x},
              {"y", character.y},
              {"line", character.line},
              {"placeholder", character.placeholder},
              {"alternatives", character.lookAlikes},
              {"confidence", ConfidenceJson(character.confidence)}};
}

Json RectJson(const PixelRect& rect) { return Json::array({rect.left, rect.top, rect.right, rect.bottom}); }

Json CharactersJson(const std::vector<reading::ReadCharacter>& characters) {
  Json json = Json::array();
  for (const reading::ReadCharacter& character : characters) json.push_back(CharacterJson(character));
  return json;
}

void AddClassic(Json& json, const ImageOutcome& outcome) {
  json["settings"] = Json{{"thickness", outcome.settings.thickness},
                          {"colorGap", outcome.settings.colorGap},
                          {"colorCount", outcome.settings.colorCount},
                          {"reversed", outcome.reversedColorCheck}};
  json["rect"] = RectJson(outcome.reading.rectangle);
  Json boxes = Json::array();
  for (const reading::ClassicRecord& record : outcome.reading.classicRecords) boxes.push_back(RecordJson(record));
  json["boxes"] = std::move(boxes);
  // Only a run that went through the settings search has a report, so only then is "auto" written.
  if (const auto& search = outcome.search) {
    json["auto"] = Json{{"accuracy", AccuracyName(search->accuracy)}, {"level", search->level}, {"found", search->found}};
  }
}

Json BlockJson(const reading::ReadBlock& block) {
  Json lines = Json::array();
  for (const std::u16string& line : block.lines) lines.push_back(JsonFromText(line));
  // Only readings with several fonts name the font of each block.
  Json json{{"box", RectJson(block.box)}};
  if (!block.font.empty()) json["font"] = JsonFromBytes(block.font);
  json["lines"] = std::move(lines);
  json["characters"] = CharactersJson(block.characters);
  if (block.screen) json["screen"] = *block.screen;
  return json;
}

Json ScreenJson(const reading::FoundGameScreen& screen) {
  static constexpr const char* kRotations[] = {"none", "clockwise", "counterclockwise"};
  // Four significant digits: the estimate is not finer than that, and 2 reads better than 2.0000000001.
  char digits[32];
  // A scale of 1.99999 prints as "2" and is written as 2, without the trailing noise digits.
  std::snprintf(digits, sizeof digits, "%.4g", screen.scale);
  const double scale = std::strtod(digits, nullptr);
  return Json{{"box", RectJson(screen.box)}, {"scale", scale}, {"rotation", kRotations[static_cast<int>(screen.rotation)]}};
}

void AddExact(Json& json, const ImageOutcome& outcome) {
  const reading::Reading& reading = outcome.reading;
  json["rect"] = RectJson(reading.rectangle);
  json["scale"] = reading.scale;
  json["characters"] = CharactersJson(reading.characters);
  // The field appears only when something stopped or prevented the reading.
  if (reading.unread != reading::Unread::Read) json["unread"] = reading::UnreadText(reading.unread);
  if (!reading.font.empty()) json["font"] = JsonFromBytes(reading.font);
  // Screens and blocks are written only when the reading produced blocks, and then screens are
  // written even if the list is empty.
  if (reading.blocks) {
    Json screens = Json::array();
    for (const reading::FoundGameScreen& screen : reading.screens) screens.push_back(ScreenJson(screen));
    json["screens"] = std::move(screens);
    Json blocks = Json::array();
    for (const reading::ReadBlock& block : *reading.blocks) blocks.push_back(BlockJson(block));
    json["blocks"] = std::move(blocks);
  }
}

}  // namespace

std::string JsonLine(const ImageOutcome& outcome) {
  // Any engine other than Exact is written as "classic".
  const bool exact = outcome.reading.engine == Engine::Exact;
  Json line = {{"file", JsonFromBytes(outcome.file)},
               {"engine", exact ? "exact" : "classic"},
               {"text", JsonFromText(outcome.reading.Text())}};
  if (exact) {
    AddExact(line, outcome);
  } else {
    AddClassic(line, outcome);
  }
  line["marked"] = outcome.markedCount;
  return DumpJsonLine(line);
}

// Every line, the last included, gets a line feed; an empty list gives an empty string.
std::string PlainText(const std::vector<std::u16string>& lines) {
  std::string text;
  for (const std::u16string& line : lines) text += ToUtf8(line) + '\n';
  return text;
}

std::string PlainText(std::u16string_view text) {
  std::u16string lines;
  lines.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Skips only a CR that a LF follows: "a\r\nb" gives "a\nb", while a lone CR or a CR at the
    // very end is kept.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    lines += text[i];
  }
  return ToUtf8(lines);
}

}  // namespace vireon::ocr
