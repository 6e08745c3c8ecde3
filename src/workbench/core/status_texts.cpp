#include "workbench/core/status_texts.h"

#include <algorithm>

namespace vireon {
namespace {

// 1234567 as "1,234,567", as the status bar shows glyph counts of large fonts.
std::string GroupedNumber(std::size_t value) {
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

bool IsReadCharacter(const reading::ReadCharacter& character) {
  return !character.placeholder && character.kind == reading::CharacterKind::Glyph;
}

}  // namespace

EmptyReason EmptyReasonOf(const reading::Reading& reading) {
  if (reading.status == reading::ReadStatus::NoFont) return EmptyReason::NoFont;
  if (std::any_of(reading.characters.begin(), reading.characters.end(), IsReadCharacter)) return EmptyReason::None;
  if (reading.engine == reading::Engine::Classic) {
    // The classic run keeps boxes that matched no glyph out of its characters; its box list
    // still tells whether there was ink at all.
    const bool boxes = std::any_of(reading.classicRecords.begin(), reading.classicRecords.end(),
                                   [](const RecordOutcome& record) { return !record.box.IsLineBreak(); });
    return boxes ? EmptyReason::InkNotExplained : EmptyReason::NoInk;
  }
  return reading.characters.empty() ? EmptyReason::NoInk : EmptyReason::InkNotExplained;
}

std::string_view EmptyReasonText(EmptyReason reason) {
  switch (reason) {
    case EmptyReason::None: return "";
    case EmptyReason::NoFont: return "no font";
    case EmptyReason::NoInk: return "no ink";
    case EmptyReason::InkNotExplained: return "ink not explained";
    case EmptyReason::TimeBudget: return "time budget";
    case EmptyReason::MemoryBudget: return "memory budget";
  }
  return "";
}

std::string FontStatusText(std::string_view fileName, std::size_t glyphCount) {
  return std::string(fileName) + ": " + GroupedNumber(glyphCount) + (glyphCount == 1 ? " glyph" : " glyphs");
}

std::string PictureStatusText(int width, int height, int scale) {
  std::string text = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (scale > 1) text += ", read at " + std::to_string(scale) + "x";
  return text;
}

std::string ReadingStatusText(const reading::Reading& reading, std::chrono::milliseconds took) {
  const std::string time = " in " + std::to_string(took.count()) + " ms";
  const EmptyReason reason = EmptyReasonOf(reading);
  if (reason != EmptyReason::None) return "Nothing read (" + std::string(EmptyReasonText(reason)) + ")" + time;
  const std::size_t count =
      static_cast<std::size_t>(std::count_if(reading.characters.begin(), reading.characters.end(), IsReadCharacter));
  return GroupedNumber(count) + (count == 1 ? " character" : " characters") + time;
}

}  // namespace vireon
