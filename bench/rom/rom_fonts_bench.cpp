// Listing the fonts of a game: a sparse 256 MB ROM image of 3,000 files written by our own
// ROM writer, among them a loose font, an LZ10 and an LZ11 font and a NARC of two fonts;
// the other files are decoys, a tenth of them LZ-compressed so their opening bytes must be
// expanded to tell.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/peak_memory.h"
#include "font/packed_font_list.h"
#include "tests/support/nftr_builder.h"
#include "tests/support/nitro_packing.h"

namespace vireon {
namespace {

constexpr std::uint64_t kImageBytes = 256ull << 20;
constexpr int kFiles = 3000;

std::vector<std::uint8_t> Font(int glyphs, int width, int height) {
  testing::NftrBuilder builder;
  builder.Cell(width, height);
  for (int i = 0; i < glyphs; ++i) builder.RawCell(std::vector<std::uint8_t>(static_cast<std::size_t>(width * height / 8), static_cast<std::uint8_t>(i * 37)));
  builder.MapDirect(0x20, static_cast<std::uint16_t>(0x20 + glyphs - 1), 0);
  return builder.Build();
}

// The image, written once per process into the system's temporary folder.
const std::string& RomImage() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() / "vireon-bench-game.nds").string();
    testing::RomBuilder rom;
    rom.ImageSize(kImageBytes);
    rom.File("/data/font/talk.NFTR", Font(224, 16, 16))
        .File("/data/font/hud.NFTR", testing::CompressLz10(Font(96, 8, 8)))
        .File("/data/font/title.NFTR", testing::CompressLz11(Font(64, 24, 24)))
        .File("/data/font.narc", testing::NarcBuilder().File(Font(96, 8, 16)).File(Font(500, 12, 12)).Build());
    const std::vector<std::uint8_t> text(2048, 'a');
    const std::vector<std::uint8_t> packed = testing::CompressLz10(std::vector<std::uint8_t>(4096, 7));
    // Four files hold the fonts; the rest are decoys.
    for (int i = 0; i < kFiles - 4; ++i) {
      const std::string folder = "/area" + std::to_string(i % 40) + "/";
      rom.File(folder + "map" + std::to_string(i) + ".bin", i % 10 == 0 ? packed : text);
    }
    rom.WriteTo(file);
    return file;
  }();
  return path;
}

void BM_ListRomFonts(benchmark::State& state) {
  const std::string& path = RomImage();
  std::size_t fonts = 0;
  for (auto _ : state) {
    const auto list = ListPackedFonts(path);
    if (!list) state.SkipWithError(list.error().c_str());
    fonts = list.ok() ? list.value().fonts.size() : 0;
    benchmark::DoNotOptimize(fonts);
  }
  state.counters["fonts"] = static_cast<double>(fonts);
  state.counters["peak_MB"] = bench::PeakResidentMegabytes();
}
BENCHMARK(BM_ListRomFonts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vireon

BENCHMARK_MAIN();
