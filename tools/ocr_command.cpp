#include "tools/ocr_command.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "batch/progress_bar.h"
#include "tools/ocr_batch.h"
#include "workbench/core/reading_text.h"
#include "platform/memory_surface.h"
#include "reading/reading_font.h"
#include "reading/reading_service.h"
#include "tools/auto_search.h"
#include "tools/image_files.h"
#include "tools/ocr_output.h"
#include "tools/ocr_watch.h"
#include "tools/video_input.h"

namespace vireon::ocr {
namespace {

// The run's selection: the given points, or the whole image from (0, 0) to its last pixel.
SelectionPoints SelectionFor(const OcrOptions& options, const Picture& picture) {
  if (options.selection) return *options.selection;
  return SelectionPoints{0, 0, picture.width - 1, picture.height - 1};
}

reading::ReadRequest RequestFor(const OcrOptions& options, const SelectionPoints& points) {
  return reading::ReadRequest{options.engine, DragOf(points), options.order};
}

// Fills what every engine reports alike.
void TakeReading(ImageOutcome& outcome, const reading::Reading& reading) {
  outcome.engine = reading.engine;
  outcome.text = reading.text;
  outcome.rectangle = reading.rectangle;
  outcome.scale = reading.scale;
  outcome.characters = reading.characters;
  outcome.records = reading.classicRecords;
  outcome.blocks = reading.blocks;
}

ImageOutcome RecogniseClassic(reading::ReadingService& service, const OcrOptions& options,
                              const SelectionPoints& points, MemorySurface& surface) {
  SessionState& session = service.ClassicSession();
  // Every image starts from the settings given; a search leaves its own behind.
  session.settings = options.settings;
  ImageOutcome outcome;
  if (options.autoAccuracy) {
    AutoSearchResult search = RunAutoSearch(service, surface, points, options.order, *options.autoAccuracy);
    outcome.search = search.report;
    outcome.reversedColorCheck = search.reversedChecked;
    if (!search.report.found) {
      // The last trial's text fell short of the threshold: nothing is taken as read.
      reading::Reading empty;
      empty.engine = reading::Engine::Classic;
      empty.status = reading::ReadStatus::Read;
      empty.rectangle = search.lastRun.rectangle;
      search.lastRun = std::move(empty);
      surface.Clear();
    }
    TakeReading(outcome, search.lastRun);
  } else {
    TakeReading(outcome, service.Read(surface, RequestFor(options, points)));
    outcome.reversedColorCheck = options.order == ColorOrder::Reversed;
  }
  outcome.engine = Engine::Classic;
  outcome.settings = session.settings;
  return outcome;
}

}  // namespace

ImageOutcome Recognise(reading::ReadingService& service, const OcrOptions& options, const std::string& path,
                       Picture picture, MemorySurface& surface) {
  const SelectionPoints points = SelectionFor(options, picture);
  surface.SetPicture(std::move(picture));
  ImageOutcome outcome;
  if (options.engine == Engine::Classic) {
    outcome = RecogniseClassic(service, options, points, surface);
  } else if (options.selection) {
    TakeReading(outcome, service.Read(surface, RequestFor(options, points)));
  } else {
    // With no selection the exact engine finds the text itself, block by block.
    TakeReading(outcome, service.ReadWhole(surface, Engine::Exact, options.order));
  }
  if (options.joining == LineJoining::Joined && !outcome.text.empty()) outcome.text = JoinLines(outcome.text) + u"\r\n";
  outcome.markedCount = surface.MarkedCount();
  outcome.file = path;
  return outcome;
}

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
  std::vector<std::string> paths;
  for (const batch::PictureInput& picture : plan.inputs.pictures) paths.push_back(picture.path);
  if (auto problem = CheckMarksPaths(options.marksPattern, paths)) return problem;
  return CheckTextFiles(options.outputDir, plan.inputs.pictures);
}

bool NeedsDecodedFont(const OcrOptions& options) {
  return options.format == OutputFormat::Codes || !options.tablePath.empty();
}

// Reads a recording and writes its transcript. Returns false when something failed.
bool ReadRecording(reading::ReadingService& service, const OcrOptions& options, const std::string& path,
                   std::ostream& out, Messages& messages) {
  if (options.engine != Engine::Exact || service.ExactFont() == nullptr) {
    messages.Report("\"" + path + "\" is a recording, which only the exact engine reads");
    return false;
  }
  if (const auto problem = ReadVideoInput(*service.ExactFont(), options, path, out)) {
    messages.Report(*problem);
    return false;
  }
  return true;
}

// Reads one picture and writes its reading. Returns false when something failed.
bool ReadOne(reading::ReadingService& service, const OcrOptions& options, const batch::PictureInput& input,
             TranscriptWriter& writer, Messages& messages) {
  if (options.format == OutputFormat::SubRip) {
    messages.Report("\"" + input.path + "\" is a picture: --format srt is for recordings");
    return false;
  }
  Result<Picture> picture = LoadPicture(input.path);
  if (!picture) {
    messages.Report(picture.error());
    return false;
  }
  MemorySurface surface(picture.value().width, picture.value().height, PackColor(255, 255, 255));
  const ImageOutcome outcome = Recognise(service, options, input.path, std::move(picture).value(), surface);
  if (outcome.search && !outcome.search->found) {
    messages.Report("nothing found in \"" + input.path + "\": --auto tried every setting from " +
                    std::string(AccuracyName(outcome.search->accuracy)) + " accuracy down to level " +
                    std::to_string(outcome.search->level));
  }
  bool ok = true;
  if (const auto problem = writer.Write(input, outcome)) {
    messages.Report(*problem);
    ok = false;
  }
  if (!options.marksPattern.empty()) {
    if (const auto problem = SavePicture(surface.Image(), MarksPathFor(options.marksPattern, input.path))) {
      messages.Report(*problem);
      ok = false;
    }
  }
  return ok;
}

int ReadAll(reading::ReadingService& service, const OcrOptions& options, const BatchPlan& plan, std::ostream& out,
            std::ostream& err, batch::Terminal errorTerminal) {
  const std::vector<batch::PictureInput>& pictures = plan.inputs.pictures;
  const FontEncoding encoding = plan.decodedFont ? plan.decodedFont->encoding : FontEncoding::Utf16;
  batch::ProgressBar progress(err, errorTerminal, pictures.size(), batch::ProgressClock::now());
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
  std::vector<bool> recordings(pictures.size());
  std::size_t recordingCount = 0;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    recordings[i] = IsVideoInput(pictures[i].path);
    recordingCount += recordings[i] ? 1 : 0;
  }
  TranscriptWriter writer(options, out, encoding, pictures.size());
  // A batch of recordings only has no picture rows, so no picture heading either.
  if (recordingCount < pictures.size()) writer.Begin();
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const bool ok = recordings[i] ? ReadRecording(service, options, pictures[i].path, out, messages)
                                  : ReadOne(service, options, pictures[i], writer, messages);
    if (!ok) status = kExitInputFailed;
    progress.Update(i + 1, batch::ProgressClock::now());
  }
  progress.Finish();
  return status;
}

}  // namespace

int RunOcr(const OcrOptions& options, std::ostream& out, std::ostream& err, batch::Terminal errorTerminal) {
  BatchPlan plan{batch::ExpandInputs(options.imagePaths), std::nullopt};
  if (const auto problem = CheckPlan(options, plan)) {
    err << kProgram << *problem << "\n\n" << UsageText();
    return kExitUsage;
  }
  reading::ReadingFont font = reading::OpenReadingFont(options.fontPath);
  if (const auto problem = reading::ProblemFor(font, options.engine)) {
    err << kProgram << *problem << '\n';
    return kExitInputFailed;
  }
  if (NeedsDecodedFont(options)) {
    if (font.exact) {
      plan.decodedFont.emplace(font.exact->Font());
    } else {
      err << kProgram << font.exactProblem << '\n';
      return kExitInputFailed;
    }
  }
  reading::ReadingService service;
  service.UseFont(std::move(font));
  return ReadAll(service, options, plan, out, err, errorTerminal);
}

int RunCommandLine(std::span<const std::string> arguments, std::ostream& out, std::ostream& err,
                   batch::Terminal errorTerminal) {
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  switch (parsed.request) {
    case CommandRequest::ShowHelp:
      out << UsageText();
      return kExitSuccess;
    case CommandRequest::UsageError:
      err << kProgram << parsed.error << "\n\n" << UsageText();
      return kExitUsage;
    case CommandRequest::Run:
      break;
  }
  if (parsed.options.watch.area) return RunWatch(parsed.options, out, err);
  return RunOcr(parsed.options, out, err, errorTerminal);
}

}  // namespace vireon::ocr
