#include "tools/ocr_command.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "tools/auto_search.h"
#include "recognition/exact/exact_font_index.h"
#include "tools/exact_reading.h"
#include "tools/image_files.h"
#include "platform/memory_surface.h"
#include "font/nftr_decoder.h"
#include "font/nftr_font.h"
#include "tools/ocr_output.h"
#include "recognition/classic/recognition_run.h"
#include "platform/text_holder.h"
#include "tools/watch_loop.h"
#include "workbench/core/reading_text.h"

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

void WriteOutcome(const OcrOptions& options, const ImageOutcome& outcome, std::ostream& out) {
  if (options.format == OutputFormat::JsonLines) {
    out << JsonLine(outcome);
    return;
  }
  if (options.imagePaths.size() > 1) out << "==> " << outcome.file << " <==\n";
  out << PlainText(outcome.text);
  // A joined text has no break of its own to end its line.
  if (options.joining == LineJoining::Joined && !outcome.text.empty()) out << '\n';
}

// --watch: every reading of the screen area goes through the same recognition as an image.
int Watch(LoadedFont& font, const OcrOptions& options, std::ostream& out, std::ostream& err) {
  const ReadPicture read = [&font, &options](const Picture& picture) {
    MemorySurface surface(picture.width, picture.height, PackColor(255, 255, 255));
    return Recognise(font, options, std::string(), picture, surface).text;
  };
  return RunWatch(options, read, out, err);
}

}  // namespace

int RunOcr(const OcrOptions& options, std::ostream& out, std::ostream& err) {
  LoadedFont font;
  if (const auto problem = Load(options, font)) {
    err << kProgram << *problem << '\n';
    return kExitInputFailed;
  }
  if (options.watch.area) return Watch(font, options, out, err);

  int status = kExitSuccess;
  for (const std::string& path : options.imagePaths) {
    Result<Picture> picture = LoadPicture(path);
    if (!picture) {
      err << kProgram << picture.error() << '\n';
      status = kExitInputFailed;
      continue;
    }
    MemorySurface surface(picture.value().width, picture.value().height, PackColor(255, 255, 255));
    ImageOutcome outcome = Recognise(font, options, path, std::move(picture).value(), surface);
    if (options.joining == LineJoining::Joined) outcome.text = JoinLines(outcome.text);
    if (outcome.search && !outcome.search->found) {
      err << kProgram << "nothing found in \"" << path << "\": --auto tried every setting from "
          << AccuracyName(outcome.search->accuracy) << " accuracy down to level " << outcome.search->level << '\n';
    }
    WriteOutcome(options, outcome, out);
    out.flush();
    if (!options.marksPattern.empty()) {
      if (const auto problem = SavePicture(surface.Image(), MarksPathFor(options.marksPattern, path))) {
        err << kProgram << *problem << '\n';
        status = kExitInputFailed;
      }
    }
  }
  return status;
}

int RunCommandLine(std::span<const std::string> arguments, std::ostream& out, std::ostream& err) {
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
  return RunOcr(parsed.options, out, err);
}

}  // namespace vireon::ocr
