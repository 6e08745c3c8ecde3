#include "tests/support/accuracy/corpus_texts.h"

namespace vireon::testing {
namespace {

// Letter pools; plain letters appear several times so accented ones stay a minority,
// as in real text.
const std::u16string kLatinLetters = u"etaoinshrdlucmfwypvbgkjqxzetaoinshrdluetaoinsàáâäåçèéêëìíîïñòóôöøùúûüýÿőűčšžłńśźżęą";
const std::u16string kLatinCapitals = u"ABCDEFGHIJKLMNOPRSTUVWÀÅÄÉÖÜÇØŁŠŽ";
const std::u16string kGreekLetters = u"αβγδεζηθικλμνξοπρστυφχψωαεηιουωάέήίόύώ";
const std::u16string kGreekCapitals = u"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ";
const std::u16string kCyrillicLetters = u"абвгдеёжзийклмнопрстуфхцчшщъыьэюяаеиоанотрс";
const std::u16string kCyrillicCapitals = u"АБВГДЕЖЗИКЛМНОПРСТУФХЧШЭЮЯ";
const std::u16string kKana =
    u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをんがぎぐげござじずぜぞだでどばびぶべぼ"
    u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワンガギグゲゴザジズゼゾダデドバビブベボッャュョ";
const std::u16string kWordEnds = u",.!?:";

char16_t Pick(CorpusRandom& random, const std::u16string& pool, const CorpusFont& font) {
  for (int tries = 0; tries < 16; ++tries) {
    const char16_t c = pool[static_cast<std::size_t>(random.Below(static_cast<int>(pool.size())))];
    if (font.Has(c)) return c;
  }
  return u'a';
}

std::u16string AlphabetWord(CorpusRandom& random, const CorpusFont& font, const std::u16string& letters, const std::u16string& capitals) {
  std::u16string word;
  const int length = random.Between(1, 8);
  if (random.Chance(0.25)) word += Pick(random, capitals, font);
  while (static_cast<int>(word.size()) < length) word += Pick(random, letters, font);
  if (letters == kGreekLetters && word.size() > 2 && word.back() == u'σ') word.back() = u'ς';
  if (random.Chance(0.15)) word += Pick(random, kWordEnds, font);
  return word;
}

char16_t Kanji(CorpusRandom& random, const CorpusFont& font) {
  for (int tries = 0; tries < 32; ++tries) {
    const auto c = static_cast<char16_t>(0x4E00 + random.Below(0x9FFF - 0x4E00 + 1));
    if (font.Has(c)) return c;
  }
  return u'の';
}

// A run of kana and kanji, sometimes in brackets, ended by Japanese punctuation.
std::u16string JapaneseWord(CorpusRandom& random, const CorpusFont& font) {
  std::u16string word;
  const int length = random.Between(2, 6);
  for (int n = 0; n < length; ++n) {
    if (random.Chance(0.35)) word += Kanji(random, font);
    else word += Pick(random, kKana, font);
    if (n > 0 && random.Chance(0.05)) word += u'ー';
  }
  if (random.Chance(0.12)) {
    word.insert(word.begin(), u'「');
    word += u'」';
  }
  const int end = random.Below(10);
  if (end < 3) word += u'、';
  else if (end < 5) word += u'。';
  else if (end == 5) word += random.Chance(0.5) ? u'！' : u'？';
  // A font without the ellipsis draws nothing for it, and nothing can read it back.
  else if (end == 6 && font.Has(u'…')) word += u'…';
  return word;
}

std::u16string Word(CorpusRandom& random, const CorpusFont& font, TextScript script) {
  switch (script) {
    case TextScript::Latin: return AlphabetWord(random, font, kLatinLetters, kLatinCapitals);
    case TextScript::Greek: return AlphabetWord(random, font, kGreekLetters, kGreekCapitals);
    case TextScript::Cyrillic: return AlphabetWord(random, font, kCyrillicLetters, kCyrillicCapitals);
    case TextScript::Japanese: return JapaneseWord(random, font);
    case TextScript::Mixed: {
      const bool japanese = font.Has(u'あ');
      const int pick = random.Below(japanese ? 4 : 3);
      if (pick == 3) return JapaneseWord(random, font);
      return Word(random, font, pick == 0 ? TextScript::Latin : pick == 1 ? TextScript::Greek : TextScript::Cyrillic);
    }
  }
  return u"?";
}

}  // namespace

const char* NameOf(TextScript script) {
  switch (script) {
    case TextScript::Latin: return "latin";
    case TextScript::Greek: return "greek";
    case TextScript::Cyrillic: return "cyrillic";
    case TextScript::Japanese: return "japanese";
    case TextScript::Mixed: return "mixed";
  }
  return "?";
}

int TextWidth(const CorpusFont& font, const std::u16string& text) {
  int width = 0;
  for (char16_t c : text) width += font.advances[c];
  return width;
}

std::vector<std::u16string> MakeLines(CorpusRandom& random, const CorpusFont& font, TextScript script, int lineCount, int maxWidth) {
  std::vector<std::u16string> lines;
  const bool spaced = script != TextScript::Japanese;
  for (int n = 0; n < lineCount; ++n) {
    std::u16string line;
    for (int tries = 0; tries < 40; ++tries) {
      const std::u16string word = Word(random, font, script);
      std::u16string next = line;
      if (!next.empty() && spaced) next += u' ';
      next += word;
      if (TextWidth(font, next) > maxWidth) {
        if (!line.empty()) break;
        continue;
      }
      line = next;
      if (!spaced && random.Chance(0.15)) break;
    }
    if (line.empty()) line.assign(1, u'A');
    lines.push_back(line);
  }
  return lines;
}

}  // namespace vireon::testing
