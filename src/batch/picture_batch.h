#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "batch/progress_bar.h"
#include "batch/run_modules.h"
#include "batch/run_options.h"

namespace vireon::ocr {

// What the batch asks of the program around it.
struct BatchHost {
  std::function<std::string()> usageText;  // shown after a usage error
  // The recordings module, asked for by the first input that does not start like a
  // picture; never asked for in a batch of pictures.
  RecordingsAccess recordings;
};

// Expands the folders among the inputs, reads the font once and then each input once, in
// order, writing each result to `out` (or to its text file) and each failure, naming the
// file and the reason, to `err`, with a progress bar there when `errorTerminal` says it is
// a terminal. A picture or folder that cannot be read does not stop the others. A font
// that cannot be read stops everything.
int RunPictureBatch(const OcrOptions& options, std::ostream& out, std::ostream& err, batch::Terminal errorTerminal,
                    const BatchHost& host);

}  // namespace vireon::ocr
