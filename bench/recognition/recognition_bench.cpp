// Speed of the classic recognition run on DS screens with fonts made from GNU Unifont
// (package "unifont"), each figure also given as a ratio against the plainly written
// run in the same process:
//   reference_ratio  how many times faster than the plain run (or 144 plain runs for a pass)
//   floor_ratio      how many times one plain pass over the selection's pixels
//   peak_MB          the process's peak resident memory; run one benchmark alone
//                    (--benchmark_filter) for its own figure
#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <map>
#include <memory>

#include "platform/memory_surface.h"
#include "tests/support/nftr_builder.h"
#include "recognition/classic/recognition_run.h"
#include "tests/support/reference_run.h"
#include "tests/support/render_text.h"
#include "recognition/classic/run_memo.h"
#include "bench/peak_memory.h"

namespace vireon {
namespace {

constexpr int kScreenWidth = 256;
constexpr int kScreenHeight = 192;
constexpr int kLinePitch = 18;
constexpr int kCell = 16;

std::u16string FontCodes(std::size_t count) {
  std::u16string codes;
  for (char16_t c = u'!'; c <= u'~'; ++c) codes += c;
  for (char16_t c = 0x3041; c <= 0x30FA && codes.size() < count; ++c) codes += c;
  for (char16_t c = 0x4E00; c < 0x9FA0 && codes.size() < count; ++c) codes += c;
  for (char16_t c = 0xA0; c < 0x3000 && codes.size() < count; ++c) codes += c;
  for (char16_t c = 0xAC00; c < 0xD7A0 && codes.size() < count; ++c) codes += c;
  codes.resize(std::min(codes.size(), count));
  return codes;
}

struct Fixture {
  std::u16string codes;
  std::map<char16_t, std::vector<std::string>> glyphs;
  NftrFont font;
};

// A font of `count` glyphs in 16 x 16 cells, as an NFTR file read by the classic reader.
const Fixture* FontOf(std::size_t count) {
  static std::map<std::size_t, std::unique_ptr<Fixture>> made;
  auto& slot = made[count];
  if (slot) return slot.get();
  auto fixture = std::make_unique<Fixture>();
  const std::u16string wanted = FontCodes(count);
  fixture->glyphs = testing::ReadHexGlyphs(testing::kUnifontHex, wanted);
  testing::NftrBuilder builder;
  builder.Cell(kCell, kCell).ClassicReadsAll();
  std::vector<std::pair<std::uint16_t, std::uint16_t>> map;
  for (char16_t code : wanted) {
    const auto found = fixture->glyphs.find(code);
    if (found == fixture->glyphs.end()) continue;
    map.emplace_back(code, static_cast<std::uint16_t>(map.size()));
    builder.Glyph(found->second);
    fixture->codes += code;
  }
  builder.MapScan(map);
  auto font = ReadNftrBytes(builder.Build(), "unifont.nftr");
  if (!font.ok() || fixture->codes.empty()) return nullptr;
  fixture->font = std::move(font).value();
  slot = std::move(fixture);
  return slot.get();
}

// Black text on white over `screens` DS screens: lines 18 pixels apart, two blank columns
// after every glyph's ink so the default thickness separates them. The characters are
// spread over the whole font, as a game's script spreads over its font.
Picture ScreenOf(const Fixture& fixture, int screens) {
  Picture picture(kScreenWidth, kScreenHeight * screens, 0xFFFFFF);
  std::size_t next = 0;
  for (int y = 2; y + kCell < picture.height; y += kLinePitch) {
    int x = 2;
    while (true) {
      const char16_t code = fixture.codes[(next * 7919) % fixture.codes.size()];
      const auto& rows = fixture.glyphs.at(code);
      const int width = static_cast<int>(rows.front().size());
      if (x + width + 2 >= picture.width) break;
      int lastInk = -1;
      for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        for (int column = 0; column < width; ++column) {
          if (rows[row][column] != '#') continue;
          picture.Set(x + column, y + row, 0);
          lastInk = std::max(lastInk, column);
        }
      }
      ++next;
      x += (lastInk < 0 ? 4 : lastInk + 1) + 3;
    }
  }
  return picture;
}

// Processor time, as the benchmarks themselves measure it, so that other load on the
// machine does not skew the ratios.
double SecondsOf(const std::function<void()>& work) {
  const std::clock_t start = std::clock();
  work();
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

struct Setup {
  SessionState state;
  SessionState plain;  // the same font for the plain run, which leaves the index aside
  MemorySurface surface;
  MemoryText text;
  int right, bottom;
  bool reversed_ = false;

  Setup(const Fixture& fixture, int screens)
      : surface(kScreenWidth, kScreenHeight * screens, 0xFFFFFF),
        right(kScreenWidth - 1),
        bottom(kScreenHeight * screens - 1) {
    state.SetFont(fixture.font);
    plain.SetFont(fixture.font);
    surface.SetPicture(ScreenOf(fixture, screens));
  }
  void Run() {
    RunRecognition(state, surface, text, 0, 0, reversed_ ? ColorOrder::Reversed : ColorOrder::Normal,
                   static_cast<float>(right), static_cast<float>(bottom));
  }
  void ReferenceRun() {
    plain.settings = state.settings;
    testing::ReferenceRun(plain, surface, text, 0, 0, reversed_, right, bottom);
  }
  // One pass of the settings search: the runs its settings handlers and trials make.
  void SearchPass(const std::function<void()>& run, RunMemo* memo) {
    state.memo = memo;
    for (int gap = 0; gap <= 3; ++gap) {
      state.settings.colorGap = 500000 * gap;
      run();
      for (int count = 0; count <= 4; ++count) {
        state.settings.colorCount = count;
        run();
        for (int thickness = 1; thickness <= 2; ++thickness) {
          state.settings.thickness = static_cast<std::int16_t>(-thickness);
          run();
          for (int reversed = 0; reversed <= 1; ++reversed) {
            reversed_ = reversed == 1;
            run();
          }
        }
      }
    }
    state.memo = nullptr;
    state.settings = RecognitionSettings{};
    reversed_ = false;
  }
};

void SetRatio(benchmark::State& bench, const char* name, double seconds) {
  bench.counters[name] = benchmark::Counter(seconds * static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
}

void BM_Run(benchmark::State& bench) {
  const Fixture* fixture = FontOf(static_cast<std::size_t>(bench.range(0)));
  if (!fixture) return bench.SkipWithError("GNU Unifont (package unifont) is not installed");
  Setup setup(*fixture, static_cast<int>(bench.range(1)));
  const double reference = SecondsOf([&] { setup.ReferenceRun(); });
  for (auto _ : bench) setup.Run();
  SetRatio(bench, "reference_ratio", reference);
  bench.counters["characters"] = static_cast<double>(setup.text.Text().size());
  bench.counters["peak_MB"] = vireon::bench::PeakResidentMegabytes();
}
BENCHMARK(BM_Run)->ArgsProduct({{95, 3000, 30000}, {1, 2}})->ArgNames({"glyphs", "screens"})->Unit(benchmark::kMillisecond);

// One plain pass over the selection's pixels: the least any run must cost.
void BM_PlainPass(benchmark::State& bench) {
  const Fixture* fixture = FontOf(95);
  if (!fixture) return bench.SkipWithError("GNU Unifont (package unifont) is not installed");
  Setup setup(*fixture, static_cast<int>(bench.range(0)));
  std::vector<Color> row(static_cast<std::size_t>(setup.right + 1));
  for (auto _ : bench) {
    Color sum = 0;
    for (int y = 0; y <= setup.bottom; ++y) {
      setup.surface.ReadSpan(0, y, row);
      for (Color c : row) sum ^= c;
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainPass)->Arg(1)->Arg(2)->ArgName("screens")->Unit(benchmark::kMicrosecond);

void BM_RunAgainstFloor(benchmark::State& bench) {
  const Fixture* fixture = FontOf(95);
  if (!fixture) return bench.SkipWithError("GNU Unifont (package unifont) is not installed");
  Setup setup(*fixture, 1);
  std::vector<Color> row(static_cast<std::size_t>(setup.right + 1));
  const double floor = SecondsOf([&] {
    for (int repeat = 0; repeat < 1000; ++repeat) {
      Color sum = 0;
      for (int y = 0; y <= setup.bottom; ++y) {
        setup.surface.ReadSpan(0, y, row);
        for (Color c : row) sum ^= c;
      }
      benchmark::DoNotOptimize(sum);
    }
  }) / 1000;
  for (auto _ : bench) setup.Run();
  // Seconds per run over seconds per plain pass, the other way round from the other ratios.
  bench.counters["floor_ratio"] = benchmark::Counter(floor * static_cast<double>(bench.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunAgainstFloor)->Unit(benchmark::kMillisecond);

void BM_SearchPass(benchmark::State& bench) {
  const Fixture* fixture = FontOf(static_cast<std::size_t>(bench.range(0)));
  if (!fixture) return bench.SkipWithError("GNU Unifont (package unifont) is not installed");
  Setup setup(*fixture, 1);
  const double reference = SecondsOf([&] { setup.SearchPass([&] { setup.ReferenceRun(); }, nullptr); });
  for (auto _ : bench) {
    RunMemo memo;
    setup.SearchPass([&] { setup.Run(); }, &memo);
  }
  SetRatio(bench, "reference_ratio", reference);
  bench.counters["peak_MB"] = vireon::bench::PeakResidentMegabytes();
}
BENCHMARK(BM_SearchPass)->Arg(95)->ArgName("glyphs")->Unit(benchmark::kMillisecond);

void BM_BuildIndex(benchmark::State& bench) {
  const Fixture* fixture = FontOf(static_cast<std::size_t>(bench.range(0)));
  if (!fixture) return bench.SkipWithError("GNU Unifont (package unifont) is not installed");
  std::size_t bytes = 0;
  for (auto _ : bench) {
    IndexedGlyphMatcher matcher(fixture->font);
    bytes = matcher.Index().MemoryBytes();
    benchmark::DoNotOptimize(bytes);
  }
  bench.counters["index_MB"] = static_cast<double>(bytes) / 1e6;
  bench.counters["glyphs"] = static_cast<double>(fixture->font.LastGlyphPosition());
  bench.counters["peak_MB"] = vireon::bench::PeakResidentMegabytes();
}
BENCHMARK(BM_BuildIndex)->Arg(95)->Arg(3000)->Arg(30000)->Arg(32736)->ArgName("glyphs")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vireon

BENCHMARK_MAIN();
