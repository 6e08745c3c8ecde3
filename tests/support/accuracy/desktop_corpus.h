#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"
#include "tests/support/accuracy/corpus_sample.h"
#include "tests/support/accuracy/desktop_scenes.h"

namespace vireon::testing {

// Whole pictures for the corpus: both screens of the corpus' scenes (two texts, or
// scenery alone) as players capture them, read with no selection.
struct WholeKind {
  std::string name;
  std::string description;
};

// Every whole-picture kind, in report order.
const std::vector<WholeKind>& WholeKinds();

struct WholeSample {
  std::size_t kind = 0;
  FontAndScript pairing{};
  const CorpusFont* font = nullptr;
  DesktopShot shot;
  // The first screen's lines, then the second's, as NormalisedText gives them; empty for
  // scenery alone.
  std::u16string expected;
  std::string detail;  // how the picture was made, for a report of misses
};

// Sample `number` of whole kind `kind` under `seed`; the same numbers give the same
// picture everywhere. Fails only when its font cannot be built.
Result<WholeSample> MakeWholeSample(CorpusFonts& fonts, std::uint64_t seed, std::size_t kind, int number);

}  // namespace vireon::testing
