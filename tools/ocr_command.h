#pragma once

#include <ostream>
#include <span>
#include <string>

#include "batch/ocr_output.h"
#include "batch/picture_reading.h"
#include "batch/progress_bar.h"
#include "batch/run_options.h"
#include "tools/ocr_options.h"

namespace vireon::ocr {

// The whole command: parses the arguments after the program name, shows the usage text
// for --help (on `out`) or a usage error (on `err`), and otherwise runs the listing, the
// watch or RunOcr. The watch and recordings load their modules when the run needs them.
int RunCommandLine(std::span<const std::string> arguments, std::ostream& out, std::ostream& err,
                   batch::Terminal errorTerminal = batch::Terminal::No);

// The run over files (see RunPictureBatch), loading the recordings module only when an
// input is not a picture.
int RunOcr(const OcrOptions& options, std::ostream& out, std::ostream& err,
           batch::Terminal errorTerminal = batch::Terminal::No);

}  // namespace vireon::ocr
