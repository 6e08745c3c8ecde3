#include "fuzz/entries/video_entry.h"

#include <fstream>
#include <string>

#include "font/nftr_decoder.h"
#include "fuzz/entries/scratch_folder.h"
#include "platform/picture_limits.h"
#include "tests/support/draw_text.h"
#include "reading/reading_font.h"
#include "transcript/frame_reader.h"
#include "transcript/text_tracker.h"
#include "video/video_source.h"

namespace vireon::fuzzing {
namespace {

// Frames past these add decoding time without reaching new code.
constexpr int kMostFrames = 64;
constexpr std::int64_t kMostReadPixels = 256 * 256;

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

Finding NamesTheFile(const std::string& message, const std::string& path) {
  const std::string prefix = path + ": ";
  if (message.starts_with(prefix) && message.size() > prefix.size()) return std::nullopt;
  return "the refusal does not name the file and the fault: \"" + message + "\"";
}

Finding CheckFrame(const video::VideoFrame& frame, const video::VideoFacts& facts, double previousSeconds) {
  const Picture& picture = frame.picture;
  if (PictureSizeProblem(picture.width, picture.height)) return "a frame is larger than the size limit";
  if (picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
    return "a frame's pixels do not match its size";
  }
  if (picture.width > facts.width * 4 || picture.height > facts.height * 4) return "a frame is far larger than the stream states";
  if (frame.seconds < previousSeconds) return "frames come out of order of time";
  return std::nullopt;
}

}  // namespace

Finding CheckVideoReading(std::span<const std::uint8_t> input) {
  static const ScratchFolder scratch;
  static const reading::ReadingService service = [] {
    auto decoded = DecodeNftr(testing::MakeNftrBuilder(testing::BlockLetters()).Build(), "letters.nftr");
    if (!decoded) std::abort();
    auto index = exact::ExactFontIndex::Build(std::move(decoded).value());
    if (!index) std::abort();
    reading::ReadingService made;
    made.UseFont(reading::ExactReadingFont(std::move(index).value()));
    return made;
  }();
  const std::string path = (scratch.Path() / "recording").string();
  WriteFile(path, input);
  const bool isVideo = video::IsVideoFile(path);
  auto source = video::VideoSource::Open(path, video::FrameSelection{});
  if (!source) return NamesTheFile(source.error(), path);
  if (!isVideo) return "a file not taken for a video was opened as one";
  const video::VideoFacts& facts = source.value()->Facts();
  transcript::FrameReader reader(service, std::nullopt);
  transcript::TextTracker tracker;
  double previousSeconds = -1e300;
  for (int count = 0; count < kMostFrames; ++count) {
    auto next = source.value()->Next();
    if (!next) return NamesTheFile(next.error(), path);
    if (!next.value()) break;
    const video::VideoFrame& frame = *next.value();
    if (Finding finding = CheckFrame(frame, facts, previousSeconds)) return finding;
    previousSeconds = frame.seconds;
    if (static_cast<std::int64_t>(frame.picture.width) * frame.picture.height <= kMostReadPixels) {
      tracker.Observe(transcript::FrameStamp{frame.seconds, frame.number}, reader.Read(frame.picture));
    }
  }
  for (const transcript::TranscriptEntry& entry : tracker.Finish(previousSeconds)) {
    if (entry.end < entry.start || entry.lastFrame < entry.firstFrame) return "an entry ends before it starts";
  }
  return std::nullopt;
}

}  // namespace vireon::fuzzing
