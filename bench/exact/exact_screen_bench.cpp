// Speed of whole-picture reading (no selection) on a DS frame of both screens (256 x 384):
// scenery (sky, textured ground, tiles, sprites), a status line and two framed boxes, read
// with fonts made from GNU Unifont (package "unifont"): 3,500 glyphs (Latin, kana, kanji)
// and every glyph of the file, some 57,000.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "tests/support/draw_scene.h"
#include "recognition/exact/exact_blocks.h"
#include "bench/exact/unifont_index.h"
#include "tests/support/nftr_builder.h"
#include "tests/support/render_text.h"

namespace vireon {
namespace {

constexpr int kScreenWidth = 256;
constexpr int kScreenHeight = 192;
constexpr int kLineFeed = 18;
constexpr Color kText = PackColor(248, 248, 248);
constexpr Color kGold = PackColor(248, 216, 64);

constexpr std::u16string_view kStatus = u"G 1200";
constexpr std::u16string_view kSign = u"Old Well";
constexpr std::u16string_view kDialogue = u"\u3088\u3046\u3053\u305D\u3001\u7ADC\u306E\u6751\u3078\u3002\nWelcome to the village!";

std::unique_ptr<exact::ExactFontIndex> MakeFont(std::size_t count) {
  return bench::UnifontIndex(bench::UnifontCodes(kDialogue, count), kLineFeed);
}

const exact::ExactFontIndex* FontOf(std::size_t count) {
  static std::map<std::size_t, std::unique_ptr<exact::ExactFontIndex>> made;
  auto& slot = made[count];
  if (!slot) slot = MakeFont(count);
  return slot.get();
}

struct Frame {
  Picture picture;
  std::u16string expected;
};

std::u16string Lines(std::u16string_view text) {
  std::u16string lines;
  for (char16_t c : text) lines += c == u'\n' ? std::u16string(u"\r\n") : std::u16string(1, c);
  return lines + u"\r\n";
}

Frame MakeFrame(const exact::ExactFontIndex& index, int scale) {
  Frame frame{Picture(kScreenWidth, 2 * kScreenHeight), {}};
  Picture& p = frame.picture;
  testing::DrawSky(p, {0, 0, kScreenWidth, 120});
  testing::DrawGround(p, {0, 120, kScreenWidth, kScreenHeight - 120}, 5);
  testing::DrawSprite(p, {200, 100, 16, 24}, PackColor(200, 48, 48));
  testing::DrawTiles(p, {0, kScreenHeight, kScreenWidth, kScreenHeight});
  testing::DrawBox(p, {86, 54, 84, 28}, testing::FrameStyle::DoubleLine, {});
  testing::DrawBox(p, {8, kScreenHeight + 120, 240, 60}, testing::FrameStyle::Gradient, {});
  testing::TextStyle style;
  style.shades = {0, kGold};
  style.shadow = PackColor(40, 40, 40);
  testing::RenderText(p, index.Font(), kStatus, 8, 6, style);
  style.shades = {0, kText};
  style.shadow.reset();
  testing::RenderText(p, index.Font(), kSign, 96, 60, style);
  testing::RenderText(p, index.Font(), kDialogue, 18, kScreenHeight + 128, style);
  frame.expected = Lines(kStatus) + u"\r\n" + Lines(kSign) + u"\r\n" + Lines(kDialogue);
  if (scale > 1) frame.picture = testing::Enlarge(frame.picture, scale);
  return frame;
}

// The text as ASCII, other characters as <XXXX>, for the message of a wrong reading.
std::string Shown(std::u16string_view text) {
  std::string shown;
  for (char16_t c : text) {
    char code[8];
    std::snprintf(code, sizeof code, "<%04X>", static_cast<unsigned>(c));
    shown += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string(code);
  }
  return shown;
}

void ReadFrame(benchmark::State& state, std::size_t glyphs, int scale) {
  if (!std::filesystem::exists(testing::kUnifontHex)) {
    state.SkipWithError("needs /usr/share/unifont/unifont.hex");
    return;
  }
  const exact::ExactFontIndex* index = FontOf(glyphs);
  if (!index) {
    state.SkipWithError("the font could not be made");
    return;
  }
  const Frame frame = MakeFrame(*index, scale);
  std::size_t blocks = 0;
  for (auto _ : state) {
    const exact::ExactScreen screen = exact::ReadScreen(*index, frame.picture);
    if (screen.text != frame.expected) {
      std::fprintf(stderr, "read instead:\n%s\n", Shown(screen.text).c_str());
      state.SkipWithError("the frame did not read back as drawn");
      return;
    }
    blocks = screen.blocks.size();
    benchmark::DoNotOptimize(screen);
  }
  state.counters["glyphs"] = static_cast<double>(index->Font().glyphs.size());
  state.counters["blocks"] = static_cast<double>(blocks);
}

void BM_ReadWholeFrame(benchmark::State& state) { ReadFrame(state, static_cast<std::size_t>(state.range(0)), 1); }
void BM_ReadWholeFrameEnlarged(benchmark::State& state) { ReadFrame(state, 3500, static_cast<int>(state.range(0))); }

BENCHMARK(BM_ReadWholeFrame)->Arg(3500)->Arg(57000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWholeFrameEnlarged)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vireon

BENCHMARK_MAIN();
