#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "batch/progress_bar.h"
#include "platform/memory_surface.h"
#include "reading/reading_service.h"
#include "tools/ocr_options.h"
#include "tools/ocr_output.h"

namespace vireon::ocr {

// What starts each message on standard error.
inline constexpr std::string_view kProgram = "vireon-ocr: ";

// The exit status of vireon-ocr.
enum ExitStatus : int {
  kExitSuccess = 0,      // every image was read and recognised
  kExitInputFailed = 1,  // the font or at least one image could not be read
  kExitUsage = 2,        // the command line was wrong; the usage text was shown
  kExitIncomplete = 3,   // a reading was stopped by its time or memory budget; what it read is given
};

// The whole command: parses the arguments after the program name, shows the usage text
// for --help (on `out`) or a usage error (on `err`), and otherwise runs RunOcr.
int RunCommandLine(std::span<const std::string> arguments, std::ostream& out, std::ostream& err,
                   batch::Terminal errorTerminal = batch::Terminal::No);

// Expands the folders among the inputs, reads the font once and then each picture once, in
// order, writing each result to `out` (or to its text file) and each failure, naming the
// file and the reason, to `err`, with a progress bar there when `errorTerminal` says it is
// a terminal. A picture or folder that cannot be read does not stop the others. A font
// that cannot be read stops everything.
int RunOcr(const OcrOptions& options, std::ostream& out, std::ostream& err,
           batch::Terminal errorTerminal = batch::Terminal::No);

// Reads one picture as the options say, on `surface`, which is left with its marks: the
// selection given, or with the exact engine and none, every block of text; the classic
// engine with the settings given or those its search finds. Lines are joined when asked.
// `path` names the picture in the outcome.
// The font readers a run needs: its engine's, and the format-true one besides when the
// classic engine's run writes character codes or the table.
reading::FontSides SidesFor(const OcrOptions& options);

ImageOutcome Recognise(reading::ReadingService& service, const OcrOptions& options, const std::string& path,
                       Picture picture, MemorySurface& surface);

}  // namespace vireon::ocr
