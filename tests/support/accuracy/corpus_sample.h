#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/accuracy/corpus_fonts.h"
#include "tests/support/accuracy/corpus_kinds.h"
#include "tests/support/accuracy/corpus_scenes.h"

namespace vireon::testing {

// The corpus' fonts, each built on first use and kept.
class CorpusFonts {
 public:
  // Nothing, with the reason in `error`, when the font cannot be built.
  const CorpusFont* Get(CorpusFontKind kind, std::string& error);

 private:
  std::vector<std::unique_ptr<CorpusFont>> fonts_ = std::vector<std::unique_ptr<CorpusFont>>(4);
};

// Which font writes which script: every script in the full font, Latin in the
// proportional one, Latin and Cyrillic in the shaded one, Japanese in the Japanese one.
struct FontAndScript {
  CorpusFontKind font;
  TextScript script;
};
const std::vector<FontAndScript>& CorpusPairings();

// One picture of the corpus: a screen drawn, transformed by its kind, and the selection
// over its text in the transformed picture's pixels.
struct CorpusSample {
  std::size_t kind = 0;
  FontAndScript pairing{};
  const CorpusFont* font = nullptr;
  CorpusScene scene;
  Transformed picture;
  exact::PixelRect selection;
  std::u16string expected;  // the lines, joined by '\n'
};

// Sample `number` of kind `kind` under `seed`: the same three numbers give the same
// sample on every machine. Fails when its font or its FFmpeg step is not available.
Result<CorpusSample> MakeSample(CorpusFonts& fonts, std::uint64_t seed, std::size_t kind, int number);

// A reading's text as lines without the spaces at their ends, empty lines left out,
// joined by '\n': the form expected texts are compared in. Japanese lines drop their
// spaces, as Japanese writes none between words.
std::u16string NormalisedText(const std::u16string& text);

// Edits (insertions, deletions, substitutions) that turn `read` into `expected`.
int EditDistance(const std::u16string& read, const std::u16string& expected);

}  // namespace vireon::testing
