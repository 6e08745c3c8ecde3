// Writes the long drawn recording of both handheld screens (10 minutes at 60 frames a
// second, lossless FFV1 in Matroska) and the font it is drawn with, for the throughput
// benchmark: make_recording RECORDING.mkv FONT.nftr
#include <cstdio>

#include "tests/recognition/exact/exact_fixtures.h"
#include "tests/support/render_text.h"
#include "tests/support/video_writer.h"
#include "tests/video/recorded_scenes.h"

int main(int argc, char** argv) {
  using namespace vireon;
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_recording RECORDING.mkv FONT.nftr\n");
    return 2;
  }
  if (!testing::HaveUnifont()) {
    std::fprintf(stderr, "GNU Unifont is not installed (%s)\n", testing::kUnifontHex);
    return 1;
  }
  const testing::NftrBuilder builder = testing::UnifontBuilder(testing::FontKind::Monospaced, testing::kPrintableAscii);
  builder.WriteTo(argv[2]);
  const DecodedFont font = testing::Decode(builder);
  const testing::RecordedScene scene = testing::LongRecording();
  std::string error;
  auto writer = testing::VideoWriter::Open(argv[1], scene.width, scene.height, testing::VideoSpec{}, error);
  if (!writer) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  for (int frame = 0; frame < scene.frameCount; ++frame) {
    if (!writer->Add(testing::DrawFrame(scene, font, frame))) {
      std::fprintf(stderr, "%s: frame %d cannot be written\n", argv[1], frame);
      return 1;
    }
  }
  return writer->Close() ? 0 : 1;
}
