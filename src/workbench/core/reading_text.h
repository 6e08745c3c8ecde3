#pragma once

#include <string>
#include <string_view>

namespace vireon {

// A reading's lines joined into one, for reading aids that look words up: a space where
// two lines meet between Latin letters, digits or punctuation, nothing where either side
// is a Japanese or Chinese character (kana, ideographs, full-width forms), since those
// scripts put no spaces between words. Line breaks are "\r\n", "\n" or a lone "\r";
// blanks around the place where two lines meet are dropped, and blank lines add nothing.
// The result holds no line break.
std::u16string JoinLines(std::u16string_view text);

// Whether `unit` is written without spaces between words: kana, ideographs, the CJK
// punctuation block and full-width forms. Either half of a surrogate pair outside the
// ideograph planes counts as not.
bool IsWrittenWithoutSpaces(char16_t unit);

// A reading as plain text for other programs: line breaks as "\n", none after the last
// line, since a trailing break would end a pasted search at once.
std::u16string PlainReadingText(std::u16string_view text);

}  // namespace vireon
