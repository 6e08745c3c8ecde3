#include "tools/ocr_command.h"

#include "batch/font_listing.h"
#include "batch/picture_batch.h"
#include "tools/module_loading.h"

namespace vireon::ocr {

int RunOcr(const OcrOptions& options, std::ostream& out, std::ostream& err, batch::Terminal errorTerminal) {
  const BatchHost host{UsageText, LoadRecordingsModule};
  return RunPictureBatch(options, out, err, errorTerminal, host);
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
  if (!parsed.options.listFontsPath.empty()) return RunListFonts(parsed.options.listFontsPath, parsed.options.format, out, err);
  if (parsed.options.watch.area) {
    const Result<const WatchModule*> watch = LoadWatchModule();
    if (!watch) {
      err << kProgram << watch.error() << '\n';
      return kExitInputFailed;
    }
    return watch.value()->runWatch(parsed.options, out, err);
  }
  return RunOcr(parsed.options, out, err, errorTerminal);
}

}  // namespace vireon::ocr
