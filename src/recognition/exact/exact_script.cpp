#include "recognition/exact/exact_script.h"

namespace vireon::exact {
namespace {

struct ScriptRange {
  char16_t first;
  char16_t last;
  Script script;
};

// Ordered by first code. Japanese text mixes kana, kanji, full-width forms and CJK
// punctuation, so they count as one script: the full stop U+3002 belongs with the kana
// around it, not with the Gujarati sign that some fonts draw the same.
constexpr ScriptRange kRanges[] = {
    {u'A', u'Z', Script::Latin},          {u'a', u'z', Script::Latin},
    {0x00AA, 0x00AA, Script::Latin},      {0x00BA, 0x00BA, Script::Latin},
    {0x00C0, 0x00D6, Script::Latin},      {0x00D8, 0x00F6, Script::Latin},
    {0x00F8, 0x024F, Script::Latin},      {0x0370, 0x03FF, Script::Greek},
    {0x0400, 0x052F, Script::Cyrillic},   {0x0530, 0x08FF, Script::Other},
    {0x0900, 0x0DFF, Script::Indic},      {0x0E00, 0x10FF, Script::Other},
    {0x1100, 0x11FF, Script::Hangul},     {0x1D00, 0x1DBF, Script::Latin},
    {0x1E00, 0x1EFF, Script::Latin},      {0x1F00, 0x1FFF, Script::Greek},
    {0x3000, 0x30FF, Script::Japanese},   {0x3130, 0x318F, Script::Hangul},
    {0x31F0, 0x31FF, Script::Japanese},   {0x3400, 0x4DBF, Script::Japanese},
    {0x4E00, 0x9FFF, Script::Japanese},   {0xAC00, 0xD7AF, Script::Hangul},
    {0xF900, 0xFAFF, Script::Japanese},   {0xFF01, 0xFF60, Script::Japanese},
    {0xFF61, 0xFF9F, Script::Japanese},
};

}  // namespace

Script ScriptOf(char16_t c) {
  for (const ScriptRange& range : kRanges) {
    if (c < range.first) break;
    if (c <= range.last) return range.script;
  }
  return Script::Common;
}

Script ScriptOf(std::u16string_view text) {
  for (char16_t c : text) {
    const Script script = ScriptOf(c);
    if (script != Script::Common) return script;
  }
  return Script::Common;
}

}  // namespace vireon::exact
