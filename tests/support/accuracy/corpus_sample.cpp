#include "tests/support/accuracy/corpus_sample.h"

#include <algorithm>
#include <cmath>

namespace vireon::testing {
namespace {

bool IsJapanese(char16_t c) { return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF60); }

std::u16string Trimmed(std::u16string line) {
  const bool japanese = std::any_of(line.begin(), line.end(), IsJapanese) &&
                        std::none_of(line.begin(), line.end(), [](char16_t c) { return c > 0x7F && !IsJapanese(c); });
  if (japanese) std::erase(line, u' ');
  const auto first = line.find_first_not_of(u' ');
  if (first == std::u16string::npos) return {};
  return line.substr(first, line.find_last_not_of(u' ') - first + 1);
}

exact::PixelRect Scaled(const exact::PixelRect& rect, double factor, const Picture& picture) {
  return {std::max(0, static_cast<int>(std::floor(rect.left * factor))), std::max(0, static_cast<int>(std::floor(rect.top * factor))),
          std::min(picture.width - 1, static_cast<int>(std::ceil((rect.right + 1) * factor)) - 1),
          std::min(picture.height - 1, static_cast<int>(std::ceil((rect.bottom + 1) * factor)) - 1)};
}

}  // namespace

const CorpusFont* CorpusFonts::Get(CorpusFontKind kind, std::string& error) {
  auto& slot = fonts_[static_cast<std::size_t>(kind)];
  if (!slot) {
    auto made = MakeCorpusFont(kind);
    if (!made.ok()) {
      error = made.error();
      return nullptr;
    }
    slot = std::make_unique<CorpusFont>(std::move(made).value());
  }
  return slot.get();
}

const std::vector<FontAndScript>& CorpusPairings() {
  static const std::vector<FontAndScript> pairings = {
      {CorpusFontKind::FullUnifont, TextScript::Latin},        {CorpusFontKind::FullUnifont, TextScript::Greek},
      {CorpusFontKind::FullUnifont, TextScript::Cyrillic},     {CorpusFontKind::FullUnifont, TextScript::Japanese},
      {CorpusFontKind::FullUnifont, TextScript::Mixed},        {CorpusFontKind::LatinProportional, TextScript::Latin},
      {CorpusFontKind::Shaded2Bit, TextScript::Latin},         {CorpusFontKind::Shaded2Bit, TextScript::Cyrillic},
      {CorpusFontKind::Japanese, TextScript::Japanese},
  };
  return pairings;
}

Result<CorpusSample> MakeSample(CorpusFonts& fonts, std::uint64_t seed, std::size_t kind, int number) {
  CorpusRandom random(seed * 1000003ULL + kind * 1009ULL + static_cast<std::uint64_t>(number));
  random.Next();
  CorpusSample sample;
  sample.kind = kind;
  // Pairings rotate, from a point the seed picks, so a few samples of a kind still cover them.
  const auto& pairings = CorpusPairings();
  const std::size_t start = CorpusRandom(seed * 7919ULL + kind).Next() % pairings.size();
  sample.pairing = pairings[(start + static_cast<std::size_t>(number)) % pairings.size()];
  std::string error;
  sample.font = fonts.Get(sample.pairing.font, error);
  if (sample.font == nullptr) return Result<CorpusSample>::Failure(error);
  sample.scene = DrawCorpusScene(random, *sample.font, sample.pairing.script);
  auto transformed = ApplyKind(kind, random, sample.scene.screen);
  if (!transformed.ok()) return Result<CorpusSample>::Failure(transformed.error());
  sample.picture = std::move(transformed).value();
  sample.selection = Scaled(sample.scene.selection, sample.picture.factor, sample.picture.picture);
  for (const auto& line : sample.scene.lines) {
    if (!sample.expected.empty()) sample.expected += u'\n';
    sample.expected += Trimmed(line);
  }
  return sample;
}

std::u16string NormalisedText(const std::u16string& text) {
  std::u16string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(start, end - start);
    std::erase(line, u'\r');
    line = Trimmed(line);
    if (line.empty()) {
      start = end + 1;
      continue;
    }
    if (!out.empty()) out += u'\n';
    out += line;
    start = end + 1;
  }
  return out;
}

int EditDistance(const std::u16string& read, const std::u16string& expected) {
  std::vector<int> row(expected.size() + 1);
  for (std::size_t j = 0; j <= expected.size(); ++j) row[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= read.size(); ++i) {
    int diagonal = row[0];
    row[0] = static_cast<int>(i);
    for (std::size_t j = 1; j <= expected.size(); ++j) {
      const int above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (read[i - 1] == expected[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[expected.size()];
}

}  // namespace vireon::testing
