// Speed of reading a recording's text over time, decoding included, on the file named by
// VIREON_RECORDING (bench/video_throughput.sh makes it): frames per second and how many
// times faster than the recording plays.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "tests/recognition/exact/exact_fixtures.h"
#include "video/video_transcript.h"

namespace vireon {
namespace {

void ReadRecording(benchmark::State& state, bool wholeFrame) {
  const char* path = std::getenv("VIREON_RECORDING");
  if (path == nullptr) {
    state.SkipWithError("VIREON_RECORDING names no recording");
    return;
  }
  reading::ReadingService service;
  service.UseFont(reading::ExactReadingFont(
      testing::IndexOf(testing::Decode(testing::UnifontBuilder(testing::FontKind::Monospaced, testing::kPrintableAscii)))));
  video::VideoReadOptions options;
  // The bottom screen's dialogue box of the drawn recording.
  if (!wholeFrame) options.area = PixelRect{8, 192 + 128, 247, 192 + 183};
  video::VideoTranscript last;
  for (auto _ : state) {
    auto transcript = video::ReadVideoTranscript(service, path, options);
    if (!transcript) {
      state.SkipWithError(transcript.error().c_str());
      return;
    }
    last = std::move(transcript).value();
  }
  const double frames = static_cast<double>(last.framesSelected);
  state.counters["frames"] = frames;
  state.counters["frames_read"] = static_cast<double>(last.framesRead);
  state.counters["entries"] = static_cast<double>(last.entries.size());
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["x_realtime"] =
      benchmark::Counter(frames / (last.facts.framesPerSecond > 0 ? last.facts.framesPerSecond : 60.0), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_WholeFrames(benchmark::State& state) { ReadRecording(state, true); }
void BM_DialogueBox(benchmark::State& state) { ReadRecording(state, false); }

BENCHMARK(BM_WholeFrames)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_DialogueBox)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace vireon

BENCHMARK_MAIN();
