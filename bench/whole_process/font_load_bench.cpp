// What a process spends on the 32,736-glyph font of the whole-process benchmark before and
// while it reads one DS screen of kanji: each engine's font reader and index, the
// window's whole font load (both readers and both indexes; the preview it paints is left
// out), and the reading itself. peak_MB is the process's peak resident memory: run one
// benchmark alone (--benchmark_filter) for its own figure.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "recognition/exact/exact_reader.h"
#include "recognition/classic/classic_index_file.h"
#include "recognition/exact/exact_index_file.h"
#include "platform/mapped_file.h"
#include "bench/whole_process/kanji_screen.h"
#include "platform/memory_surface.h"
#include "font/nftr_decoder.h"
#include "bench/peak_memory.h"
#include "recognition/classic/recognition_run.h"
#include "tests/support/render_text.h"
#include "recognition/classic/session_state.h"
#include "platform/text_holder.h"

namespace vireon {
namespace {

const bench::KanjiFont* Font() {
  static const std::optional<bench::KanjiFont> font = []() -> std::optional<bench::KanjiFont> {
    if (!std::filesystem::exists(testing::kUnifontHex)) return std::nullopt;
    auto made = bench::MakeKanjiFont();
    if (!made.error.empty()) return std::nullopt;
    return std::move(made.font);
  }();
  return font ? &*font : nullptr;
}

void Report(benchmark::State& state, std::size_t indexBytes) {
  if (indexBytes != 0) state.counters["index_MB"] = static_cast<double>(indexBytes) / 1e6;
  state.counters["peak_MB"] = bench::PeakResidentMegabytes();
}

const bench::KanjiFont* FontOrSkip(benchmark::State& state) {
  const bench::KanjiFont* font = Font();
  if (!font) state.SkipWithError("needs GNU Unifont (package unifont)");
  return font;
}

// The classic reader's model as a warm run has it: the glyph records kept as one block,
// their pattern text not yet written.
void BM_ClassicReader(benchmark::State& state) {
  const bench::KanjiFont* font = FontOrSkip(state);
  if (!font) return;
  for (auto _ : state) benchmark::DoNotOptimize(ReadNftrBytes(font->bytes, "kanji.nftr"));
  Report(state, 0);
}

// The same with the pattern text written out, as the first look at a pattern does (the
// glyph index built on a cold cache, the window's glyph strip).
void BM_ClassicReaderAndPatterns(benchmark::State& state) {
  const bench::KanjiFont* font = FontOrSkip(state);
  if (!font) return;
  for (auto _ : state) {
    const NftrFont classic = ReadNftrBytes(font->bytes, "kanji.nftr").value();
    benchmark::DoNotOptimize(classic.glyphs[1].bits.data());
  }
  Report(state, 0);
}

// The pattern text is written before the timing (see BM_ClassicReaderAndPatterns).
void BM_ClassicIndex(benchmark::State& state) {
  const bench::KanjiFont* font = FontOrSkip(state);
  if (!font) return;
  const NftrFont classic = ReadNftrBytes(font->bytes, "kanji.nftr").value();
  benchmark::DoNotOptimize(classic.glyphs[1].bits.data());
  std::size_t bytes = 0;
  for (auto _ : state) {
    const GlyphIndex index(classic);
    bytes = index.MemoryBytes();
  }
  Report(state, bytes);
}

void BM_ExactDecoder(benchmark::State& state) {
  const bench::KanjiFont* font = FontOrSkip(state);
  if (!font) return;
  for (auto _ : state) benchmark::DoNotOptimize(DecodeNftr(font->bytes, "kanji.nftr"));
  Report(state, 0);
}

// The decoded font Build takes is copied outside the timing, as a program moves the font
// it decoded into the index; so is the release of the index.
void BM_ExactIndex(benchmark::State& state) {
  const bench::KanjiFont* font = FontOrSkip(state);
  if (!font) return;
  const DecodedFont decoded = DecodeNftr(font->bytes, "kanji.nftr").value();
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DecodedFont copy = decoded;
    state.ResumeTiming();
    auto index = exact::ExactFontIndex::Build(std::move(copy));
    benchmark::DoNotOptimize(index);
    state.PauseTiming();
    bytes = index.ok() ? index.value().MemoryBytes() : 0;
    index = Result<exact::ExactFontIndex>::Failure("released outside the timing");
    state.ResumeTiming();
  }
  Report(state, bytes);
}

// A warm run's font: the prepared index mapped from the cache and checked (length,
// checksum, every table), the decoded font restored from it.
void BM_ExactFromCache(benchmark::State& state) {
  const bench::KanjiFont* font = FontOrSkip(state);
  if (!font) return;
  const auto fingerprint = exact::FingerprintOf(font->bytes);
  const auto index = exact::ExactFontIndex::Build(DecodeNftr(font->bytes, "kanji.nftr").value());
  const std::vector<std::uint8_t> file = exact::WriteExactIndexFile(index.value(), fingerprint);
  const std::string path = (std::filesystem::temp_directory_path() / "vireon-font-load-bench.index").string();
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  for (auto _ : state) {
    auto mapped = MappedFile::Open(path).value();
    const auto bytes = mapped->Bytes();
    auto read = exact::ReadExactIndexFile(std::move(mapped), bytes, fingerprint, "kanji.nftr");
    if (!read) state.SkipWithError(read.error().c_str());
    benchmark::DoNotOptimize(read);
  }
  std::filesystem::remove(path);
  state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
  Report(state, 0);
}

// A warm classic run's glyph index: mapped from the cache and checked (length, checksum,
// every table, each pattern's hash).
void BM_ClassicFromCache(benchmark::State& state) {
  const bench::KanjiFont* font = FontOrSkip(state);
  if (!font) return;
  const auto fingerprint = exact::FingerprintOf(font->bytes);
  const NftrFont classic = ReadNftrBytes(font->bytes, "kanji.nftr").value();
  const ClassicFontIdentity identity{fingerprint.hash, fingerprint.size, classic.LastGlyphPosition()};
  const std::vector<std::uint8_t> file = WriteClassicIndexFile(GlyphIndex(classic), identity);
  const std::string path = (std::filesystem::temp_directory_path() / "vireon-font-load-bench-classic.index").string();
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  for (auto _ : state) {
    auto mapped = MappedFile::Open(path).value();
    const auto bytes = mapped->Bytes();
    auto read = ReadClassicIndexFile(std::move(mapped), bytes, identity);
    if (!read) state.SkipWithError(read.error().c_str());
    benchmark::DoNotOptimize(read);
  }
  std::filesystem::remove(path);
  state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
  Report(state, 0);
}

// The window's font load from the file's bytes: the classic reader and glyph index, then
// the exact engine's decoder and index.
void BM_WindowFontLoad(benchmark::State& state) {
  const bench::KanjiFont* font = FontOrSkip(state);
  if (!font) return;
  for (auto _ : state) {
    SessionState session;
    session.SetFont(ReadNftrBytes(font->bytes, "kanji.nftr").value());
    auto exactFont = exact::ExactFontIndex::Build(DecodeNftr(font->bytes, "kanji.nftr").value());
    benchmark::DoNotOptimize(exactFont);
  }
  Report(state, 0);
}

void BM_ReadScreenClassic(benchmark::State& state) {
  const bench::KanjiFont* font = FontOrSkip(state);
  if (!font) return;
  const bench::KanjiScreen screen = bench::DrawKanjiScreen(*font);
  SessionState session;
  session.SetFont(ReadNftrBytes(font->bytes, "kanji.nftr").value());
  MemorySurface surface(screen.picture.width, screen.picture.height, 0);
  MemoryText text;
  for (auto _ : state) {
    state.PauseTiming();
    surface.SetPicture(screen.picture);  // the run marks the pixels it read
    state.ResumeTiming();
    RunRecognition(session, surface, text, 0, 0, ColorOrder::Normal, static_cast<float>(screen.picture.width - 1),
                   static_cast<float>(screen.picture.height - 1));
  }
  state.counters["characters"] = static_cast<double>(text.Text().size());
  Report(state, 0);
}

void BM_ReadScreenExact(benchmark::State& state) {
  const bench::KanjiFont* font = FontOrSkip(state);
  if (!font) return;
  const bench::KanjiScreen screen = bench::DrawKanjiScreen(*font);
  const auto index = exact::ExactFontIndex::Build(DecodeNftr(font->bytes, "kanji.nftr").value());
  const exact::PixelRect rect{0, 0, screen.picture.width - 1, screen.picture.height - 1};
  std::size_t characters = 0;
  for (auto _ : state) {
    const auto reading = exact::ReadExact(index.value(), screen.picture, rect);
    characters = reading.characters.size();
    benchmark::DoNotOptimize(reading);
  }
  state.counters["characters"] = static_cast<double>(characters);
  Report(state, 0);
}

BENCHMARK(BM_ClassicReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassicReaderAndPatterns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassicIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassicFromCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactDecoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExactFromCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFontLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScreenClassic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScreenExact)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vireon

BENCHMARK_MAIN();
