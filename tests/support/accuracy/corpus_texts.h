#pragma once

#include <string>
#include <vector>

#include "tests/support/accuracy/corpus_fonts.h"
#include "tests/support/accuracy/corpus_random.h"

namespace vireon::testing {

// The writing of a corpus text: its words, punctuation and (for Mixed) several scripts on
// one line.
enum class TextScript { Latin, Greek, Cyrillic, Japanese, Mixed };

const char* NameOf(TextScript script);

// `lineCount` lines of random words in `script`, each at most `maxWidth` pixels wide in
// `font` and holding only characters the font has. Latin words carry accents, cedillas,
// rings and diaereses; Greek ones tonos and final sigma; Japanese lines mix kana and kanji
// with their own commas, full stops, brackets and the long-vowel mark.
std::vector<std::u16string> MakeLines(CorpusRandom& random, const CorpusFont& font, TextScript script, int lineCount, int maxWidth);

// The pen advance of `text` in `font`, in pixels.
int TextWidth(const CorpusFont& font, const std::u16string& text);

}  // namespace vireon::testing
