// Speed of the exact engine on full DS screens (256 x 192) with fonts made from GNU
// Unifont (package "unifont"): a font of 3,500 glyphs (Latin, kana and kanji) against
// one of 100, so the figures show whether the cost grows with the number of glyphs.
// peak_MB is the process's peak resident memory: run one benchmark alone
// (--benchmark_filter) for its own figure.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "recognition/exact/exact_reader.h"
#include "bench/exact/unifont_index.h"
#include "tests/support/nftr_builder.h"
#include "tests/support/render_text.h"
#include "bench/peak_memory.h"

namespace vireon {
namespace {

constexpr int kScreenWidth = 256;
constexpr int kScreenHeight = 192;
constexpr int kLineFeed = 18;
constexpr Color kBackground = PackColor(16, 24, 96);
constexpr Color kInk = 0xFFFFFF;

std::u16string FontCodes(std::size_t count) {
  std::u16string codes;
  for (char16_t c = u' '; c <= u'~'; ++c) codes += c;
  for (char16_t c = 0x3041; c <= 0x3093 && codes.size() < count; ++c) codes += c;
  for (char16_t c = 0x4E00; codes.size() < count; ++c) codes += c;
  codes.resize(std::min(codes.size(), count));
  return codes;
}

std::unique_ptr<exact::ExactFontIndex> MakeFont(std::size_t count) {
  return bench::UnifontIndex(FontCodes(count), kLineFeed);
}

// Ten lines of text filling the screen, drawn with glyphs picked by a fixed sequence.
std::u16string ScreenText(const exact::ExactFontIndex& index, bool wide) {
  const auto& font = index.Font();
  std::u16string text;
  std::uint32_t state = 12345;
  for (int line = 0; line < 10; ++line) {
    int width = 0;
    while (true) {
      state = state * 1103515245u + 12345u;
      const auto& mapping = font.mappings[(state >> 8) % font.mappings.size()];
      const int advance = font.glyphs[mapping.glyph].metrics.advance;
      if (mapping.code == u' ' || (wide ? advance != 16 : advance != 8)) continue;
      if (width + advance > kScreenWidth - 8) break;
      text += static_cast<char16_t>(mapping.code);
      width += advance;
    }
    text += u'\n';
  }
  return text;
}

struct Screen {
  Picture picture;
  std::u16string expected;
};

Screen MakeScreen(const exact::ExactFontIndex& index, bool wide, int scale) {
  Screen screen{Picture(kScreenWidth, kScreenHeight, kBackground), ScreenText(index, wide)};
  testing::TextStyle style;
  style.shades = {0, kInk};
  testing::RenderText(screen.picture, index.Font(), screen.expected, 4, 4, style);
  for (std::size_t at = 0; (at = screen.expected.find(u'\n', at)) != std::u16string::npos; at += 2) screen.expected.replace(at, 1, u"\r\n");
  if (scale > 1) screen.picture = testing::Enlarge(screen.picture, scale);
  return screen;
}

void ReadScreen(benchmark::State& state, std::size_t glyphs, bool wide, int scale) {
  if (!std::filesystem::exists(testing::kUnifontHex)) {
    state.SkipWithError("needs /usr/share/unifont/unifont.hex");
    return;
  }
  const auto index = MakeFont(glyphs);
  if (!index) {
    state.SkipWithError("the font could not be made");
    return;
  }
  const Screen screen = MakeScreen(*index, wide, scale);
  const exact::PixelRect rect{0, 0, screen.picture.width - 1, screen.picture.height - 1};
  std::size_t characters = 0;
  for (auto _ : state) {
    const auto reading = exact::ReadExact(*index, screen.picture, rect);
    if (reading.text != screen.expected) {
      state.SkipWithError("the screen did not read back as drawn");
      return;
    }
    characters = reading.characters.size();
    benchmark::DoNotOptimize(reading);
  }
  state.counters["glyphs"] = static_cast<double>(index->Font().glyphs.size());
  state.counters["characters"] = static_cast<double>(characters);
  state.counters["chars/s"] = benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_MB"] = bench::PeakResidentMegabytes();
}

void BM_ReadLatinScreen(benchmark::State& state) { ReadScreen(state, static_cast<std::size_t>(state.range(0)), false, 1); }
void BM_ReadKanjiScreen(benchmark::State& state) { ReadScreen(state, static_cast<std::size_t>(state.range(0)), true, 1); }
void BM_ReadKanjiScreenEnlarged(benchmark::State& state) { ReadScreen(state, 3500, true, static_cast<int>(state.range(0))); }

// The copy of the decoded font that Build takes is made outside the timing, as a program
// moves the font it decoded into the index; so is the release of the index.
void BM_BuildIndex(benchmark::State& state) {
  if (!std::filesystem::exists(testing::kUnifontHex)) {
    state.SkipWithError("needs /usr/share/unifont/unifont.hex");
    return;
  }
  const auto index = MakeFont(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DecodedFont font = index->Font();
    state.ResumeTiming();
    auto rebuilt = exact::ExactFontIndex::Build(std::move(font));
    benchmark::DoNotOptimize(rebuilt);
    state.PauseTiming();
    bytes = rebuilt.ok() ? rebuilt.value().MemoryBytes() : 0;
    rebuilt = Result<exact::ExactFontIndex>::Failure("released outside the timing");
    state.ResumeTiming();
  }
  state.counters["glyphs"] = static_cast<double>(index->Font().glyphs.size());
  state.counters["index_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_MB"] = bench::PeakResidentMegabytes();
}

BENCHMARK(BM_ReadLatinScreen)->Arg(100)->Arg(3500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadKanjiScreen)->Arg(200)->Arg(3500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadKanjiScreenEnlarged)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildIndex)->Arg(3500)->Arg(32736)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vireon

BENCHMARK_MAIN();
