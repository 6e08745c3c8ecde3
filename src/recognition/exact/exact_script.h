#pragma once

#include <cstdint>
#include <string_view>

namespace vireon::exact {

// Writing systems, as far as choosing among glyphs with the same ink needs them. Common
// marks (digits, punctuation, symbols, spaces) belong to every script; letters of scripts
// not named here are Other.
enum class Script { Common, Latin, Greek, Cyrillic, Japanese, Hangul, Indic, Other };

Script ScriptOf(char16_t c);

// How often a character turns up in game text, for choosing among glyphs with the same
// ink: everyday letters, digits and punctuation of the scripts games are written in;
// other letters and general punctuation; and symbols (the micro sign, mathematical
// operators, box drawing), rare scripts (Lisu) and signs of scripts written rarely in
// game fonts (Gujarati abbreviation marks).
enum class Commonness { Everyday, Uncommon, Rare };

Commonness CommonnessOf(char16_t c);
Commonness CommonnessOf(std::u16string_view text);

// The script of a character's text: that of its first character that has one.
Script ScriptOf(std::u16string_view text);

}  // namespace vireon::exact
