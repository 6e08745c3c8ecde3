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
  if (reading.status == reading::ReadStatus::NoFont) return "Nothing read (no font)" + time;
  const std::size_t count =
      static_cast<std::size_t>(std::count_if(reading.characters.begin(), reading.characters.end(), IsReadCharacter));
  const std::string reason(reading::UnreadText(reading.unread));
  if (count == 0) return "Nothing read (" + (reason.empty() ? std::string("ink not explained") : reason) + ")" + time;
  std::string text = GroupedNumber(count) + (count == 1 ? " character" : " characters") + time;
  if (reading.unread == reading::Unread::TimeBudget || reading.unread == reading::Unread::MemoryBudget) {
    text += " (stopped at its " + reason + ")";
  }
  return text;
}

}  // namespace vireon
