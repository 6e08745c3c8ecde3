// Speed of whole-picture reading as users take pictures: a 1920 x 1080 desktop with an
// emulator's window showing both screens at 2x, read with no selection (the screens are
// found, then read), with fonts made from GNU Unifont (package "unifont"): 3,500 glyphs
// (Latin, kana, kanji; goal 0.2 s) and every glyph of the file, some 57,000 (goal 1 s).
// Beside it the DS frame of both screens alone (256 x 384), which stays at a few ms.
// peak_MB is the process's peak resident memory: run one benchmark alone
// (--benchmark_filter) for its own figure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "bench/exact/unifont_index.h"
#include "bench/peak_memory.h"
#include "recognition/exact/exact_screens.h"
#include "tests/support/accuracy/desktop_scenes.h"
#include "tests/support/draw_scene.h"
#include "tests/support/render_text.h"

namespace vireon {
namespace {

constexpr int kScreenWidth = 256;
constexpr int kScreenHeight = 192;
constexpr int kLineFeed = 18;
constexpr Color kText = PackColor(248, 248, 248);

constexpr std::u16string_view kStatus = u"G 1200";
constexpr std::u16string_view kDialogue = u"\u3088\u3046\u3053\u305D\u3001\u7ADC\u306E\u6751\u3078\u3002\nWelcome to the village!";

const exact::ExactFontIndex* FontOf(std::size_t count) {
  static std::map<std::size_t, std::unique_ptr<exact::ExactFontIndex>> made;
  auto& slot = made[count];
  if (!slot) slot = bench::UnifontIndex(bench::UnifontCodes(kDialogue, count), kLineFeed);
  return slot.get();
}

struct Screens {
  Picture top;
  Picture bottom;
  std::u16string expected;
};

std::u16string Lines(std::u16string_view text) {
  std::u16string lines;
  for (char16_t c : text) lines += c == u'\n' ? std::u16string(u"\r\n") : std::u16string(1, c);
  return lines + u"\r\n";
}

Screens MakeScreens(const exact::ExactFontIndex& index) {
  Screens screens{Picture(kScreenWidth, kScreenHeight), Picture(kScreenWidth, kScreenHeight), {}};
  testing::DrawSky(screens.top, {0, 0, kScreenWidth, 120});
  testing::DrawGround(screens.top, {0, 120, kScreenWidth, kScreenHeight - 120}, 5);
  testing::DrawSprite(screens.top, {200, 100, 16, 24}, PackColor(200, 48, 48));
  testing::DrawBox(screens.top, {4, 2, 64, 22}, testing::FrameStyle::Flat, {});
  testing::DrawTiles(screens.bottom, {0, 0, kScreenWidth, kScreenHeight});
  testing::DrawBox(screens.bottom, {8, 120, 240, 60}, testing::FrameStyle::Gradient, {});
  testing::TextStyle style;
  style.shades = {0, kText};
  testing::RenderText(screens.top, index.Font(), kStatus, 10, 5, style);
  testing::RenderText(screens.bottom, index.Font(), kDialogue, 18, 128, style);
  screens.expected = Lines(kStatus) + u"\r\n" + Lines(kDialogue);
  return screens;
}

std::string Shown(std::u16string_view text) {
  std::string shown;
  for (char16_t c : text) {
    char code[8];
    std::snprintf(code, sizeof code, "<%04X>", static_cast<unsigned>(c));
    shown += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string(code);
  }
  return shown;
}

enum class Shot { Desktop, Frame };

void ReadShot(benchmark::State& state, std::size_t glyphs, Shot shot) {
  if (!std::filesystem::exists(testing::kUnifontHex)) {
    state.SkipWithError("needs /usr/share/unifont/unifont.hex");
    return;
  }
  const exact::ExactFontIndex* index = FontOf(glyphs);
  if (!index) {
    state.SkipWithError("the font could not be made");
    return;
  }
  const Screens screens = MakeScreens(*index);
  Picture picture;
  if (shot == Shot::Desktop) {
    testing::EmulatorLook look;
    look.otherWindow = true;
    look.wallpaperText = true;
    picture = testing::DrawDesktop(screens.top, screens.bottom, look, index->Font()).picture;
  } else {
    picture = Picture(kScreenWidth, 2 * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        picture.Set(x, y, screens.top.At(x, y));
        picture.Set(x, y + kScreenHeight, screens.bottom.At(x, y));
      }
    }
  }
  std::size_t found = 0;
  for (auto _ : state) {
    const exact::PictureReading reading = exact::ReadPicture(*index, picture);
    if (reading.reading.text != screens.expected) {
      std::fprintf(stderr, "read instead:\n%s\n", Shown(reading.reading.text).c_str());
      state.SkipWithError("the picture did not read back as drawn");
      return;
    }
    found = reading.screens.size();
    benchmark::DoNotOptimize(reading);
  }
  state.counters["glyphs"] = static_cast<double>(index->Font().glyphs.size());
  state.counters["screens"] = static_cast<double>(found);
  state.counters["peak_MB"] = bench::PeakResidentMegabytes();
}

void BM_ReadDesktop(benchmark::State& state) { ReadShot(state, static_cast<std::size_t>(state.range(0)), Shot::Desktop); }
void BM_ReadFrameWhole(benchmark::State& state) { ReadShot(state, static_cast<std::size_t>(state.range(0)), Shot::Frame); }

BENCHMARK(BM_ReadDesktop)->Arg(3500)->Arg(57000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFrameWhole)->Arg(3500)->Arg(57000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vireon

BENCHMARK_MAIN();
