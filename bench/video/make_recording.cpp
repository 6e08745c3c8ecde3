// Writes the long drawn recording of both handheld screens (60 frames a second, in
// Matroska) and the font it is drawn with, for the throughput benchmark:
//
//   make_recording RECORDING.mkv FONT.nftr [MINUTES [CODEC SCALE ENLARGING QUALITY]]
//
// Beside the recording, RECORDING.mkv.texts holds the texts it shows in the order a
// transcript gives them, one JSON string a line, for measuring the error rate.
// MINUTES defaults to 10; CODEC is ffv1 (the default, lossless), h264 or vp9; SCALE 1 to 4;
// ENLARGING nearest, bilinear or bicubic; QUALITY the encoder's constant rate factor.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/recognition/exact/exact_fixtures.h"
#include "tests/support/render_text.h"
#include "tests/support/video_writer.h"
#include "tests/video/recorded_scenes.h"

namespace {

using vireon::testing::Enlarging;
using vireon::testing::VideoCodec;
using vireon::testing::VideoSpec;

bool ParseSpec(int argc, char** argv, int& minutes, VideoSpec& spec) {
  if (argc > 3) minutes = std::atoi(argv[3]);
  if (minutes < 1 || minutes > 600) return false;
  if (argc <= 4) return true;
  if (argc != 8) return false;
  const std::string codec = argv[4], enlarging = argv[6];
  if (codec == "ffv1") spec.codec = VideoCodec::Ffv1;
  else if (codec == "h264") spec.codec = VideoCodec::H264;
  else if (codec == "vp9") spec.codec = VideoCodec::Vp9;
  else return false;
  spec.scale = std::atoi(argv[5]);
  if (enlarging == "nearest") spec.enlarging = Enlarging::Nearest;
  else if (enlarging == "bilinear") spec.enlarging = Enlarging::Bilinear;
  else if (enlarging == "bicubic") spec.enlarging = Enlarging::Bicubic;
  else return false;
  spec.quality = std::atoi(argv[7]);
  return spec.scale >= 1 && spec.scale <= 4 && spec.quality >= 0 && spec.quality <= 63;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vireon;
  int minutes = 10;
  VideoSpec spec;
  if (argc < 3 || !ParseSpec(argc, argv, minutes, spec)) {
    std::fprintf(stderr, "usage: make_recording RECORDING.mkv FONT.nftr [MINUTES [ffv1|h264|vp9 SCALE nearest|bilinear|bicubic QUALITY]]\n");
    return 2;
  }
  if (!testing::HaveUnifont()) {
    std::fprintf(stderr, "GNU Unifont is not installed (%s)\n", testing::kUnifontHex);
    return 1;
  }
  const testing::NftrBuilder builder = testing::UnifontBuilder(testing::FontKind::Monospaced, testing::kPrintableAscii);
  builder.WriteTo(argv[2]);
  const DecodedFont font = testing::Decode(builder);
  const testing::RecordedScene scene = testing::LongRecording(minutes);
  std::string error;
  auto writer = testing::VideoWriter::Open(argv[1], scene.width, scene.height, spec, error);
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
  if (!writer->Close()) return 1;
  std::FILE* texts = std::fopen((std::string(argv[1]) + ".texts").c_str(), "w");
  if (texts == nullptr) return 1;
  for (const testing::ShownText& shown : testing::ExpectedTexts(scene)) {
    std::string line = "\"";
    for (char16_t c : shown.text) line += c == u'\n' ? std::string("\\n") : c == u'"' || c == u'\\' ? std::string("\\") + static_cast<char>(c) : std::string(1, static_cast<char>(c));
    std::fprintf(texts, "%s\"\n", line.c_str());
  }
  return std::fclose(texts) == 0 ? 0 : 1;
}
