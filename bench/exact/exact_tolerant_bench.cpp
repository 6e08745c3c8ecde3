// Speed of the exact engine on degraded pictures: one DS screen (256 x 192) or both
// (256 x 384) drawn with
// fonts made from GNU Unifont (package "unifont"), enlarged 3x with smoothing as
// emulators show them, read in-process. Fonts of 3,500 glyphs (Latin, kana, kanji) and
// of 57,000 (every 8- and 16-pixel-wide glyph of the Basic Multilingual Plane) show
// whether the cost grows with the font.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "tests/support/degrade_picture.h"
#include "recognition/exact/exact_reader.h"
#include "bench/exact/unifont_index.h"
#include "tests/support/nftr_builder.h"
#include "tests/support/render_text.h"

namespace vireon {
namespace {

constexpr int kScreenWidth = 256;
constexpr int kScreenHeight = 192;
constexpr int kLineFeed = 18;
constexpr int kLinesPerScreen = 10;
constexpr Color kBackground = PackColor(16, 24, 96);
constexpr Color kInk = 0xFFFFFF;

// ASCII and kana first, so that small fonts hold the common text, then the rest of the
// plane in order.
std::u16string FontCodes(std::size_t count) {
  std::u16string codes;
  for (char16_t c = u' '; c <= u'~'; ++c) codes += c;
  for (char16_t c = 0x3041; c <= 0x30F6; ++c) codes += c;
  for (char32_t c = 0x4E00; c <= 0xFFFD && codes.size() < count; ++c) codes += static_cast<char16_t>(c);
  for (char32_t c = 0xA0; c < 0x3041 && codes.size() < count; ++c) codes += static_cast<char16_t>(c);
  codes.resize(std::min(codes.size(), count));
  return codes;
}

std::unique_ptr<exact::ExactFontIndex> MakeFont(std::size_t count) {
  return bench::UnifontIndex(FontCodes(count), kLineFeed);
}

// Lines of kana and kanji drawn from the font's first glyphs by a fixed sequence.
std::u16string ScreenText(const exact::ExactFontIndex& index, int lines) {
  const auto& font = index.Font();
  std::u16string text;
  std::uint32_t state = 12345;
  const std::size_t pool = std::min<std::size_t>(font.mappings.size(), 3500);
  for (int line = 0; line < lines; ++line) {
    int width = 0;
    while (true) {
      state = state * 1103515245u + 12345u;
      const auto& mapping = font.mappings[(state >> 8) % pool];
      const int advance = font.glyphs[mapping.glyph].metrics.advance;
      if (mapping.code == u' ' || advance != 16) continue;
      if (width + advance > kScreenWidth - 8) break;
      text += static_cast<char16_t>(mapping.code);
      width += advance;
    }
    text += u'\n';
  }
  return text;
}

void ReadSmoothedScreens(benchmark::State& state) {
  if (!std::filesystem::exists(testing::kUnifontHex)) {
    state.SkipWithError("needs /usr/share/unifont/unifont.hex");
    return;
  }
  const auto index = MakeFont(static_cast<std::size_t>(state.range(0)));
  if (!index) {
    state.SkipWithError("the font could not be made");
    return;
  }
  const auto screens = static_cast<int>(state.range(2));
  Picture screen(kScreenWidth, kScreenHeight * screens, kBackground);
  const std::u16string text = ScreenText(*index, kLinesPerScreen * screens);
  testing::TextStyle style;
  style.shades = {0, kInk};
  testing::RenderText(screen, index->Font(), text, 4, 4, style);
  const int scale = static_cast<int>(state.range(1));
  const Picture picture = testing::ResizeSmoothly(screen, screen.width * scale, screen.height * scale);
  const exact::PixelRect rect{0, 0, picture.width - 1, picture.height - 1};
  std::size_t characters = 0;
  std::size_t wrong = 0;
  for (auto _ : state) {
    const auto reading = exact::ReadExact(*index, picture, rect);
    characters = reading.characters.size();
    wrong = 0;
    for (const auto& c : reading.characters) wrong += c.placeholder ? 1 : 0;
    benchmark::DoNotOptimize(reading);
  }
  state.counters["glyphs"] = static_cast<double>(index->Font().glyphs.size());
  state.counters["characters"] = static_cast<double>(characters);
  state.counters["placeholders"] = static_cast<double>(wrong);
}

// Arguments: glyphs in the font, enlargement, screens.
BENCHMARK(ReadSmoothedScreens)
    ->Args({3500, 3, 1})
    ->Args({3500, 3, 2})
    ->Args({57000, 3, 1})
    ->Args({57000, 3, 2})
    ->Args({3500, 2, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vireon

BENCHMARK_MAIN();
