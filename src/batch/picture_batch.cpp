#include "batch/picture_batch.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "batch/font_picking.h"
#include "batch/image_files.h"
#include "batch/marks_paths.h"
#include "batch/picture_reading.h"
#include "batch/picture_signature.h"
#include "batch/progress_bar.h"
#include "batch/transcript_writer.h"
#include "platform/memory_surface.h"
#include "platform/ordered_jobs.h"
#include "reading/marks.h"
#include "reading/reading_font.h"
#include "reading/reading_service.h"

namespace vireon::ocr {
namespace {

// Messages on standard error share its terminal with the progress bar: the bar steps
// aside for each message and comes back with the next picture.
class Messages {
 public:
  Messages(std::ostream& err, batch::ProgressBar& progress) : err_(err), progress_(progress) {}
  void Report(const std::string& message) {
    progress_.Clear();
    err_ << kProgram << message << '\n';
  }

 private:
  std::ostream& err_;
  batch::ProgressBar& progress_;
};

// What the batch needs beyond reading: the pictures the arguments name, and the
// format-true font for the character codes and the table.
struct BatchPlan {
  batch::ExpandedInputs inputs;
  std::optional<DecodedFont> decodedFont;
};

// Names in the plan that would write one file twice: a usage error, found once folders
// are expanded.
std::optional<std::string> CheckPlan(const OcrOptions& options, const BatchPlan& plan) {
  std::vector<std::filesystem::path> paths;
  for (const batch::PictureInput& picture : plan.inputs.pictures) paths.push_back(picture.path);
  if (auto problem = CheckMarksPaths(options.marksPattern, paths)) return problem;
  return CheckTextFiles(options.outputDir, plan.inputs.pictures);
}

// What reading one input gave, kept until every input before it has been written, so a
// batch read in parallel prints in input order.
struct InputReading {
  bool recording = false;
  std::optional<ImageOutcome> outcome;  // a picture's reading
  std::string transcript;               // a recording's, already in the output form
  std::vector<std::string> messages;    // for standard error, in the order they arose
  bool ok = true;
  bool complete = true;  // false when a budget stopped the reading before its end
};

InputReading Refused(InputReading reading, std::string message) {
  reading.messages.push_back(std::move(message));
  reading.ok = false;
  return reading;
}

InputReading ReadRecording(const reading::ReadingService& service, const OcrOptions& options,
                           const std::filesystem::path& path, const RecordingsModule& recordings, unsigned jobs) {
  InputReading reading;
  reading.recording = true;
  if (options.engine != Engine::Exact || !service.HasFont(Engine::Exact)) {
    return Refused(std::move(reading), "\"" + path.string() + "\" is a recording, which only the exact engine reads");
  }
  Result<WrittenTranscript> transcript = recordings.readRecording(service, options, path, jobs);
  if (!transcript) return Refused(std::move(reading), transcript.error());
  reading.transcript = std::move(transcript).value().text;
  return reading;
}

// Reads one input, and saves a picture's marks. Writes nothing to the outputs. A recording
// reads its frames on `recordingJobs` threads.
InputReading ReadInput(reading::ReadingService& service, const OcrOptions& options, const batch::PictureInput& input,
                       const RecordingsAccess& recordings, unsigned recordingJobs) {
  // The path as messages and the outputs write it; the files are opened by input.path.
  const std::string shown = input.path.string();
  InputReading reading;
  std::error_code missing;
  if (!StartsLikeAPicture(input.path) && std::filesystem::exists(input.path, missing)) {
    // Only FFmpeg can tell a recording from a file that is neither; a path that names no
    // file is left to the picture reader to say so.
    const Result<const RecordingsModule*> module = recordings();
    if (!module) {
      return Refused(std::move(reading), "\"" + shown + "\" is no picture, and recordings cannot be told or read: " +
                                             module.error());
    }
    if (module.value()->isRecording(input.path)) {
      return ReadRecording(service, options, input.path, *module.value(), recordingJobs);
    }
  }
  if (options.format == OutputFormat::SubRip) {
    return Refused(std::move(reading), "\"" + shown + "\" is a picture: --format srt is for recordings");
  }
  Result<Picture> picture = LoadPicture(input.path);
  if (!picture) return Refused(std::move(reading), picture.error());
  MemorySurface surface(picture.value().width, picture.value().height, PackColor(255, 255, 255));
  reading.outcome = Recognise(service, options, shown, std::move(picture).value(), surface);
  const ImageOutcome& outcome = *reading.outcome;
  switch (outcome.reading.unread) {
    case reading::Unread::TimeBudget:
    case reading::Unread::MemoryBudget:
      reading.complete = false;
      reading.messages.push_back("\"" + shown + "\" was read only in part: the reading reached its " +
                                 std::string(reading::UnreadText(outcome.reading.unread)) +
                                 "; the text before that point is given");
      break;
    case reading::Unread::InkNotExplained:
      // Only the exact engine says why a selection gave nothing; the classic one reads as it always has.
      if (outcome.reading.engine == Engine::Exact) {
        reading.messages.push_back("\"" + shown + "\" holds ink the font's glyphs do not explain: nothing was read");
      }
      break;
    case reading::Unread::Read:
    case reading::Unread::NoInk: break;
  }
  if (outcome.search && !outcome.search->found) {
    reading.messages.push_back("nothing found in \"" + shown + "\": --auto tried every setting from " +
                               std::string(AccuracyName(outcome.search->accuracy)) + " accuracy down to level " +
                               std::to_string(outcome.search->level));
  }
  if (!options.marksPattern.empty()) {
    Picture marked = surface.Image();
    reading::DrawMarkOverlay(marked, outcome.reading.marks);
    if (const auto problem = SavePicture(marked, MarksPathFor(options.marksPattern, input.path))) {
      reading.messages.push_back(*problem);
      reading.ok = false;
    }
  }
  return reading;
}

int ReadAll(reading::ReadingService& service, const OcrOptions& options, const BatchPlan& plan, std::ostream& out,
            std::ostream& err, batch::Terminal errorTerminal, const RecordingsAccess& recordings) {
  const std::vector<batch::PictureInput>& inputs = plan.inputs.pictures;
  const FontEncoding encoding = plan.decodedFont ? plan.decodedFont->encoding : FontEncoding::Utf16;
  batch::ProgressBar progress(err, errorTerminal, inputs.size(), batch::ProgressClock::now());
  Messages messages(err, progress);
  int status = kExitSuccess;
  for (const std::string& problem : plan.inputs.problems) {
    messages.Report(problem);
    status = kExitInputFailed;
  }
  if (!options.tablePath.empty()) {
    if (const auto problem = ExportTable(*plan.decodedFont, options.tablePath, options.format)) {
      messages.Report(*problem);
      status = kExitInputFailed;
    }
  }
  TranscriptWriter writer(options, out, encoding, inputs.size());
  bool begun = false;
  const unsigned wanted = options.jobs ? options.jobs : DefaultJobs();
  const auto jobs = static_cast<unsigned>(std::min<std::size_t>(wanted, std::max<std::size_t>(inputs.size(), 1)));
  // A lone input gets every job for itself; in a batch the inputs share them.
  const unsigned recordingJobs = inputs.size() == 1 ? wanted : 1;
  // Each worker reads with a service of its own: the classic session keeps settings and
  // boxes between runs. The prepared font indexes are shared, never copied.
  std::vector<reading::ReadingService> services(jobs > 1 ? jobs : 0, service);
  RunInOrder<InputReading>(
      inputs.size(), jobs,
      [&](std::size_t index, unsigned worker) {
        return ReadInput(jobs > 1 ? services[worker] : service, options, inputs[index], recordings, recordingJobs);
      },
      [&](std::size_t index, InputReading&& reading) {
        for (const std::string& message : reading.messages) messages.Report(message);
        if (reading.recording) {
          if (reading.ok) writer.WriteRecording(inputs[index], reading.transcript);
        } else {
          // A batch of recordings only has no picture rows, so no picture heading either.
          if (!std::exchange(begun, true)) writer.Begin();
        }
        if (reading.outcome) {
          if (const auto problem = writer.Write(inputs[index], *reading.outcome)) {
            messages.Report(*problem);
            reading.ok = false;
          }
        }
        if (!reading.ok) {
          status = kExitInputFailed;
        } else if (!reading.complete && status == kExitSuccess) {
          status = kExitIncomplete;
        }
        progress.Update(index + 1, batch::ProgressClock::now());
      });
  progress.Finish();
  return status;
}

}  // namespace

int RunPictureBatch(const OcrOptions& options, std::ostream& out, std::ostream& err, batch::Terminal errorTerminal,
                    const BatchHost& host) {
  BatchPlan plan{batch::ExpandInputs(options.imagePaths), std::nullopt};
  if (const auto problem = CheckPlan(options, plan)) {
    err << kProgram << *problem << "\n\n" << host.usageText();
    return kExitUsage;
  }
  Result<std::vector<reading::ReadingFont>> fonts = OpenRunFonts(options, plan.inputs.pictures, err);
  if (!fonts) {
    err << kProgram << fonts.error() << '\n';
    return kExitInputFailed;
  }
  // Codes and the table are those of the first font.
  const reading::ReadingFont& font = fonts.value().front();
  if (NeedsDecodedFont(options)) {
    if (const DecodedFont* decoded = reading::DecodedOf(font)) {
      plan.decodedFont.emplace(*decoded);
    } else {
      err << kProgram << font.exactProblem << '\n';
      return kExitInputFailed;
    }
  }
  reading::ReadingService service;
  service.UseFonts(std::move(fonts).value());
  return ReadAll(service, options, plan, out, err, errorTerminal, host.recordings);
}

}  // namespace vireon::ocr
