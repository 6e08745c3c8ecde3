#pragma once

#include <cstdint>
#include <string_view>

namespace vireon::exact {

// Writing systems, as far as choosing among glyphs with the same ink needs them. Common
// marks (digits, ASCII punctuation, spaces) belong to every script.
enum class Script { Common, Latin, Greek, Cyrillic, Japanese, Hangul, Indic, Other };

Script ScriptOf(char16_t c);

// The script of a character's text: that of its first character that has one.
Script ScriptOf(std::u16string_view text);

}  // namespace vireon::exact
