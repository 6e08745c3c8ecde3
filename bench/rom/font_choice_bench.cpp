// Choosing a game's font by itself: five fonts made from GNU Unifont (package "unifont")
// tried on one DS screen of dialogue. The fonts: the drawn one (ASCII), the same letters
// in a bolder cut, digits alone, kana, and the bolder ASCII with 3,000 kanji.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/peak_memory.h"
#include "font/nftr_decoder.h"
#include "reading/font_choice.h"
#include "tests/support/nftr_builder.h"
#include "tests/support/render_text.h"

namespace vireon {
namespace {

enum class Weight { Regular, Bold };

testing::NftrBuilder UnifontFont(const std::u16string& codes, Weight weight) {
  testing::NftrBuilder builder;
  builder.Cell(16, 16).LineFeed(18).DefaultWidths(0, 8, 8);
  std::vector<std::pair<std::uint16_t, std::uint16_t>> map;
  std::vector<std::array<std::uint8_t, 3>> widths;
  for (const auto& [code, rows] : testing::ReadHexGlyphs(testing::kUnifontHex, codes)) {
    std::vector<std::string> drawn = rows;
    if (weight == Weight::Bold) {
      for (std::string& row : drawn) {
        for (std::size_t x = row.size() - 1; x > 0; --x) {
          if (row[x - 1] == '#') row[x] = '#';
        }
      }
    }
    const auto width = static_cast<std::uint8_t>(rows.front().size());
    map.emplace_back(code, static_cast<std::uint16_t>(map.size()));
    widths.push_back({0, width, width});
    builder.Glyph(drawn);
  }
  builder.Widths(0, widths).MapScan(map);
  return builder;
}

std::u16string Range(char16_t first, char16_t last) {
  std::u16string codes;
  for (char16_t c = first; c <= last; ++c) codes += c;
  return codes;
}

struct Setup {
  std::vector<reading::ReadingFont> fonts;
  std::vector<Picture> pictures;
};

const Setup& Fonts() {
  static const Setup setup = [] {
    Setup made;
    const std::string folder = (std::filesystem::temp_directory_path() / "vireon-bench-choice").string();
    std::filesystem::create_directories(folder);
    const std::u16string ascii = Range(u'!', u'~');
    const std::vector<testing::NftrBuilder> builders = {
        UnifontFont(ascii, Weight::Bold), UnifontFont(Range(u'0', u'9'), Weight::Regular),
        UnifontFont(Range(u'\u3041', u'\u30FF'), Weight::Regular), UnifontFont(ascii + Range(u'\u4E00', u'\u4E00' + 3000), Weight::Bold),
        UnifontFont(ascii, Weight::Regular)};
    for (std::size_t i = 0; i < builders.size(); ++i) {
      const std::string path = folder + "/font" + std::to_string(i) + ".nftr";
      builders[i].WriteTo(path);
      made.fonts.push_back(reading::OpenReadingFont(path, reading::FontSides::ExactOnly));
    }
    Picture screen(256, 192, PackColor(248, 240, 216));
    testing::TextStyle style;
    style.shades = {0, PackColor(40, 40, 48)};
    style.lineFeed = 18;
    const auto drawn = DecodeNftr(builders.back().Build(), "drawn.nftr");
    testing::RenderText(screen, drawn.value(), u"Welcome to the village!\nThe well has been dry\nsince the dragon came.\nHP 42/50  MP 17/30", 8, 100, style);
    made.pictures.push_back(std::move(screen));
    return made;
  }();
  return setup;
}

void BM_ChooseAmongFiveFonts(benchmark::State& state) {
  const Setup& setup = Fonts();
  std::size_t chosen = 0;
  for (auto _ : state) {
    const reading::FontChoice choice = reading::ChooseFont(setup.fonts, setup.pictures);
    if (!choice.chosen) state.SkipWithError("no font chosen");
    chosen = choice.chosen.value_or(0);
    benchmark::DoNotOptimize(chosen);
  }
  state.counters["chosen"] = static_cast<double>(chosen);
  state.counters["peak_MB"] = bench::PeakResidentMegabytes();
}
BENCHMARK(BM_ChooseAmongFiveFonts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vireon

BENCHMARK_MAIN();
