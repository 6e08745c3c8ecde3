#include "tools/ocr_command.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "platform/memory_surface.h"
#include "reading/reading_font.h"
#include "reading/reading_service.h"
#include "tools/auto_search.h"
#include "tools/image_files.h"
#include "tools/ocr_output.h"

namespace vireon::ocr {
namespace {

constexpr std::string_view kProgram = "vireon-ocr: ";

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
      search.lastRun = reading::Reading{reading::Engine::Classic, reading::ReadStatus::Read, u"",
                                        search.lastRun.rectangle};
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
  outcome.markedCount = surface.MarkedCount();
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
}

}  // namespace

int RunOcr(const OcrOptions& options, std::ostream& out, std::ostream& err) {
  reading::ReadingFont font = reading::OpenReadingFont(options.fontPath);
  if (const auto problem = reading::ProblemFor(font, options.engine)) {
    err << kProgram << *problem << '\n';
    return kExitInputFailed;
  }
  reading::ReadingService service;
  service.UseFont(std::move(font));

  int status = kExitSuccess;
  for (const std::string& path : options.imagePaths) {
    Result<Picture> picture = LoadPicture(path);
    if (!picture) {
      err << kProgram << picture.error() << '\n';
      status = kExitInputFailed;
      continue;
    }
    MemorySurface surface(picture.value().width, picture.value().height, PackColor(255, 255, 255));
    const ImageOutcome outcome = Recognise(service, options, path, std::move(picture).value(), surface);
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
