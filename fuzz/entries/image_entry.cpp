#include "fuzz/entries/image_entry.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/draw_text.h"
#include "batch/image_files.h"
#include "tools/ocr_command.h"
#include "platform/picture_limits.h"
#include "fuzz/entries/scratch_folder.h"

namespace vireon::fuzzing {
namespace {

// Recognising a picture costs time in proportion to its pixels; past this many the whole
// command would slow the fuzzer down without reaching new code.
constexpr std::int64_t kMostRecognisedPixels = 64 * 64;
// The exact engine's estimate of a degraded picture's enlargement costs a few milliseconds
// whatever the picture's size (some 30 under the sanitizers), and most fuzzed pictures look
// degraded: one input in this many, picked by its bytes, is read by the exact engine, the
// others by the classic one.
constexpr std::uint64_t kExactEvery = 4;

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

Finding CheckCommand(const std::string& fontPath, const std::string& imagePath, ocr::Engine engine) {
  ocr::OcrOptions options;
  options.engine = engine;
  options.fontPath = fontPath;
  options.imagePaths = {imagePath};
  options.format = ocr::OutputFormat::JsonLines;
  std::ostringstream out;
  std::ostringstream err;
  const int status = ocr::RunOcr(options, out, err);
  // A stop at a budget is an outcome, not a failure: the reading says how far it got.
  if (status != ocr::kExitSuccess && status != ocr::kExitIncomplete) {
    return "vireon-ocr failed on a picture it had read: " + err.str();
  }
  // Standard error may only say why nothing (or only part) was read; anything else is a problem.
  std::istringstream lines(err.str());
  for (std::string line; std::getline(lines, line);) {
    const bool outcome = line.ends_with("holds ink the font's glyphs do not explain: nothing was read") ||
                         (status == ocr::kExitIncomplete && line.find("was read only in part") != std::string::npos);
    if (!outcome) return "vireon-ocr reported a problem with a picture it had read: " + err.str();
  }
  const std::string report = out.str();
  if (!report.starts_with('{') || !report.ends_with("}\n") || report.find('\n') != report.size() - 1) {
    return "the JSON report is not one object on one line";
  }
  return std::nullopt;
}

}  // namespace

Finding CheckImageLoading(std::span<const std::uint8_t> input) {
  static const ScratchFolder scratch;
  static const std::string fontPath = [] {
    const std::string path = (scratch.Path() / "letters.nftr").string();
    testing::MakeNftrBuilder(testing::BlockLetters()).WriteTo(path);
    return path;
  }();
  // No extension: the decoders are chosen by the content, so every one of them is tried.
  const std::string imagePath = (scratch.Path() / "screenshot").string();
  WriteFile(imagePath, input);

  const Result<Picture> picture = ocr::LoadPicture(imagePath);
  if (!picture) {
    const std::string prefix = "cannot read image \"" + imagePath + "\": ";
    if (!picture.error().starts_with(prefix) || picture.error().size() == prefix.size()) {
      return "the refusal does not name the file and the reason: \"" + picture.error() + "\"";
    }
    return std::nullopt;
  }
  const Picture& pixels = picture.value();
  if (pixels.width <= 0 || pixels.height <= 0) return "a picture without pixels was accepted";
  if (pixels.width > kMaxPictureSide || pixels.height > kMaxPictureSide) return "a picture past the size limit was accepted";
  if (pixels.pixels.size() != static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height)) {
    return "the picture holds another number of pixels than its size";
  }
  for (const Color color : pixels.pixels) {
    if (color < 0 || color > 0xFFFFFF) return "a pixel is not a packed 24-bit colour";
  }
  if (std::int64_t{pixels.width} * pixels.height > kMostRecognisedPixels) return std::nullopt;
  std::uint64_t pick = 14695981039346656037ull;
  for (const std::uint8_t byte : input) pick = (pick ^ byte) * 1099511628211ull;
  return CheckCommand(fontPath, imagePath, pick % kExactEvery == 0 ? ocr::Engine::Exact : ocr::Engine::Classic);
}

}  // namespace vireon::fuzzing
