#include "tools/ocr_command.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "batch/progress_bar.h"
#include "tools/auto_search.h"
#include "tools/ocr_batch.h"
#include "recognition/exact/exact_font_index.h"
#include "tools/exact_reading.h"
#include "tools/image_files.h"
#include "platform/memory_surface.h"
#include "font/nftr_decoder.h"
#include "font/nftr_font.h"
#include "tools/ocr_output.h"
#include "recognition/classic/recognition_run.h"
#include "platform/text_holder.h"

namespace vireon::ocr {
namespace {

constexpr std::string_view kProgram = "vireon-ocr: ";

Result<exact::ExactFontIndex> LoadExactFont(const std::string& path) {
  Result<DecodedFont> font = DecodeNftrFile(path);
  if (!font) return Result<exact::ExactFontIndex>::Failure(font.error());
  return exact::ExactFontIndex::Build(std::move(font).value());
}

// The font as the chosen engine reads it: the classic reader's font in the session that
// every classic run shares, or the decoded font's index for exact reading.
struct LoadedFont {
  SessionState session;
  std::optional<exact::ExactFontIndex> exactIndex;
};

std::optional<std::string> Load(const OcrOptions& options, LoadedFont& loaded) {
  if (options.engine == Engine::Exact) {
    Result<exact::ExactFontIndex> index = LoadExactFont(options.fontPath);
    if (!index) return index.error();
    loaded.exactIndex.emplace(std::move(index).value());
    return std::nullopt;
  }
  Result<NftrFont> font = ReadUsableNftr(options.fontPath);
  if (!font) return font.error();
  loaded.session.SetFont(std::move(font).value());
  return std::nullopt;
}

// The run's selection: the given points, or the whole image from (0, 0) to its last pixel.
SelectionPoints SelectionFor(const OcrOptions& options, const Picture& picture) {
  if (options.selection) return *options.selection;
  return SelectionPoints{0, 0, picture.width - 1, picture.height - 1};
}

ImageOutcome RecogniseClassic(SessionState& session, const OcrOptions& options, const SelectionPoints& points,
                              MemorySurface& surface) {
  // Every image starts from the settings given; a search leaves its own behind.
  session.settings = options.settings;
  MemoryText text;
  ImageOutcome outcome;
  RunReport report;
  if (options.autoAccuracy) {
    AutoSearchResult search =
        RunAutoSearch(session, surface, text, points, options.order, *options.autoAccuracy);
    outcome.search = search.report;
    outcome.reversedColorCheck = search.reversedChecked;
    report = std::move(search.lastRun);
    if (!search.report.found) {
      // The last trial's text fell short of the threshold: nothing is taken as read.
      text.SetText(u"");
      report.records.clear();
      surface.Clear();
    }
  } else {
    RunRecognition(session, surface, text, static_cast<float>(points.anchorX), static_cast<float>(points.anchorY),
                   options.order, static_cast<float>(points.releaseX), static_cast<float>(points.releaseY), &report);
    outcome.reversedColorCheck = options.order == ColorOrder::Reversed;
  }
  outcome.engine = Engine::Classic;
  outcome.text = text.Text();
  outcome.settings = session.settings;
  outcome.rectangle = report.rectangle;
  outcome.records = std::move(report.records);
  outcome.markedCount = surface.MarkedCount();
  return outcome;
}

ImageOutcome Recognise(LoadedFont& font, const OcrOptions& options, const std::string& path, Picture picture,
                       MemorySurface& surface) {
  const SelectionPoints points = SelectionFor(options, picture);
  surface.SetPicture(std::move(picture));
  ImageOutcome outcome;
  if (!font.exactIndex) {
    outcome = RecogniseClassic(font.session, options, points, surface);
  } else if (options.selection) {
    outcome = ReadWithExactEngine(*font.exactIndex, *surface.CurrentPicture(), points, surface);
  } else {
    // With no selection the exact engine finds the text itself, block by block.
    outcome = ReadScreenWithExactEngine(*font.exactIndex, *surface.CurrentPicture(), surface);
  }
  outcome.file = path;
  return outcome;
}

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

// Reads one picture and writes its reading. Returns false when something failed.
bool ReadOne(LoadedFont& font, const OcrOptions& options, const batch::PictureInput& input,
             TranscriptWriter& writer, Messages& messages) {
  Result<Picture> picture = LoadPicture(input.path);
  if (!picture) {
    messages.Report(picture.error());
    return false;
  }
  MemorySurface surface(picture.value().width, picture.value().height, PackColor(255, 255, 255));
  const ImageOutcome outcome = Recognise(font, options, input.path, std::move(picture).value(), surface);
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

int ReadAll(LoadedFont& font, const OcrOptions& options, const BatchPlan& plan, std::ostream& out,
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
  TranscriptWriter writer(options, out, encoding, pictures.size());
  writer.Begin();
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    if (!ReadOne(font, options, pictures[i], writer, messages)) status = kExitInputFailed;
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
  LoadedFont font;
  if (const auto problem = Load(options, font)) {
    err << kProgram << *problem << '\n';
    return kExitInputFailed;
  }
  if (NeedsDecodedFont(options)) {
    Result<DecodedFont> decoded = DecodeNftrFile(options.fontPath);
    if (!decoded) {
      err << kProgram << decoded.error() << '\n';
      return kExitInputFailed;
    }
    plan.decodedFont.emplace(std::move(decoded).value());
  }
  return ReadAll(font, options, plan, out, err, errorTerminal);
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
  return RunOcr(parsed.options, out, err, errorTerminal);
}

}  // namespace vireon::ocr
