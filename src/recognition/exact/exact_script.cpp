#include "recognition/exact/exact_script.h"

#include <algorithm>
#include <iterator>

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
    {0x00F8, 0x02AF, Script::Latin},      {0x0370, 0x03FF, Script::Greek},
    {0x0400, 0x052F, Script::Cyrillic},   {0x0530, 0x08FF, Script::Other},
    {0x0900, 0x0DFF, Script::Indic},      {0x0E00, 0x10FF, Script::Other},
    {0x1100, 0x11FF, Script::Hangul},     {0x1D00, 0x1DBF, Script::Latin},
    {0x1E00, 0x1EFF, Script::Latin},      {0x1F00, 0x1FFF, Script::Greek},
    {0x3000, 0x30FF, Script::Japanese},   {0x3130, 0x318F, Script::Hangul},
    {0x31F0, 0x31FF, Script::Japanese},   {0x3400, 0x4DBF, Script::Japanese},
    {0x4E00, 0x9FFF, Script::Japanese},   {0xA4D0, 0xA4FF, Script::Other},
    {0xAC00, 0xD7AF, Script::Hangul},
    {0xF900, 0xFAFF, Script::Japanese},   {0xFF01, 0xFF60, Script::Japanese},
    {0xFF61, 0xFF9F, Script::Japanese},
};

struct CommonnessRange {
  char16_t first;
  char16_t last;
  Commonness commonness;
};

// Ordered by first code; codes in no range are Uncommon. The micro sign sits among the
// Latin-1 letters but is a unit symbol: Greek mu is the letter it looks like. The CJK
// compatibility squares draw units and words of several Latin letters or kana in one cell.
constexpr CommonnessRange kCommonness[] = {
    {0x0020, 0x007E, Commonness::Everyday}, {0x00B5, 0x00B5, Commonness::Rare},     {0x00C0, 0x00D6, Commonness::Everyday},
    {0x00D7, 0x00D7, Commonness::Rare},     {0x00D8, 0x00F6, Commonness::Everyday}, {0x00F7, 0x00F7, Commonness::Rare},
    {0x00F8, 0x017F, Commonness::Everyday}, {0x0250, 0x02FF, Commonness::Rare},     {0x0386, 0x03CE, Commonness::Everyday},
    {0x0400, 0x045F, Commonness::Everyday}, {0x0A81, 0x0AFF, Commonness::Rare},     {0x1D00, 0x1DBF, Commonness::Rare},
    {0x2070, 0x2BFF, Commonness::Rare},     {0x3000, 0x30FF, Commonness::Everyday}, {0x3300, 0x33FF, Commonness::Rare},
    {0x4E00, 0x9FFF, Commonness::Everyday},
    {0xA4D0, 0xA4FF, Commonness::Rare},     {0xAC00, 0xD7AF, Commonness::Everyday}, {0xE000, 0xF8FF, Commonness::Rare},
    {0xFF01, 0xFF9F, Commonness::Everyday},
};

// Blocks of marks that every script uses: ASCII and Latin-1 signs, spacing and combining
// modifiers, general punctuation, symbols and arrows, supplemental punctuation, variation
// selectors and small forms, and the specials (the replacement character). Letters of
// scripts the table above does not name are of some other script, not common to all: a
// Coptic or Cherokee letter drawn like a Cyrillic one must not fit every neighbour.
struct CommonBlock {
  char16_t first;
  char16_t last;
};

constexpr CommonBlock kCommonBlocks[] = {
    {0x0000, 0x036F}, {0x2000, 0x2BFF}, {0x2E00, 0x2E7F}, {0xFE00, 0xFE6F}, {0xFFF0, 0xFFFF},
};

bool InCommonBlock(char16_t c) {
  return std::any_of(std::begin(kCommonBlocks), std::end(kCommonBlocks), [&](const CommonBlock& b) { return c >= b.first && c <= b.last; });
}

}  // namespace

Commonness CommonnessOf(char16_t c) {
  for (const CommonnessRange& range : kCommonness) {
    if (c < range.first) break;
    if (c <= range.last) return range.commonness;
  }
  return Commonness::Uncommon;
}

Commonness CommonnessOf(std::u16string_view text) { return text.empty() ? Commonness::Rare : CommonnessOf(text.front()); }

Script ScriptOf(char16_t c) {
  for (const ScriptRange& range : kRanges) {
    if (c < range.first) break;
    if (c <= range.last) return range.script;
  }
  return InCommonBlock(c) ? Script::Common : Script::Other;
}

Script ScriptOf(std::u16string_view text) {
  for (char16_t c : text) {
    const Script script = ScriptOf(c);
    if (script != Script::Common) return script;
  }
  return Script::Common;
}

}  // namespace vireon::exact
