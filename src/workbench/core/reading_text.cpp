#include "workbench/core/reading_text.h"

#include <vector>

namespace vireon {
namespace {

constexpr char16_t kSpace = u' ';
constexpr char16_t kTab = u'\t';
constexpr char16_t kIdeographicSpace = u'\u3000';
constexpr char16_t kCarriageReturn = u'\r';
constexpr char16_t kLineFeed = u'\n';

// Code unit ranges of scripts written without spaces between words.
struct UnitRange {
  char16_t first;
  char16_t last;
};
constexpr UnitRange kWithoutSpaces[] = {
    {u'\u2E80', u'\u2FDF'},  // CJK radicals
    {u'\u3000', u'\u303F'},  // CJK symbols and punctuation
    {u'\u3040', u'\u30FF'},  // hiragana, katakana
    {u'\u3100', u'\u31FF'},  // bopomofo, kanbun, katakana extensions
    {u'\u3400', u'\u4DBF'},  // ideographs, extension A
    {u'\u4E00', u'\u9FFF'},  // ideographs
    {u'\uF900', u'\uFAFF'},  // compatibility ideographs
    {u'\uFE30', u'\uFE4F'},  // CJK compatibility forms
    {u'\uFF00', u'\uFFEF'},  // half-width and full-width forms
    {u'\xD840', u'\xD8BF'},  // high surrogates of the ideograph planes 2 and 3
};

bool IsBlank(char16_t unit) { return unit == kSpace || unit == kTab || unit == kIdeographicSpace; }
bool IsLineBreak(char16_t unit) { return unit == kCarriageReturn || unit == kLineFeed; }

std::u16string_view TrimBlanks(std::u16string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

// The lines of `text`, whichever break each one ends with.
std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!IsLineBreak(text[at])) continue;
    lines.push_back(text.substr(start, at - start));
    // "\r\n" is one break, not two.
    if (text[at] == kCarriageReturn && at + 1 < text.size() && text[at + 1] == kLineFeed) ++at;
    start = at + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The last code unit of the joined text so far tells the script of the word it ends; a
// low surrogate stands for the pair it closes.
char16_t LastLetter(const std::u16string& joined) {
  if (joined.size() >= 2 && joined.back() >= u'\xDC00' && joined.back() <= u'\xDFFF') return joined[joined.size() - 2];
  return joined.back();
}

}  // namespace

bool IsWrittenWithoutSpaces(char16_t unit) {
  for (const UnitRange& range : kWithoutSpaces) {
    if (unit >= range.first && unit <= range.last) return true;
  }
  return false;
}

std::u16string JoinLines(std::u16string_view text) {
  std::u16string joined;
  for (std::u16string_view line : SplitLines(text)) {
    line = TrimBlanks(line);
    if (line.empty()) continue;
    if (!joined.empty() && !IsWrittenWithoutSpaces(LastLetter(joined)) && !IsWrittenWithoutSpaces(line.front())) {
      joined += kSpace;
    }
    joined += line;
  }
  return joined;
}

std::u16string PlainReadingText(std::u16string_view text) {
  std::u16string plain;
  std::vector<std::u16string_view> lines = SplitLines(text);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  for (std::size_t index = 0; index < lines.size(); ++index) {
    if (index > 0) plain += kLineFeed;
    plain += lines[index];
  }
  return plain;
}

}  // namespace vireon
