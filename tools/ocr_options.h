#pragma once

#include <span>
#include <string>

#include "batch/marks_paths.h"
#include "batch/run_options.h"

namespace vireon::ocr {

enum class CommandRequest { Run, ShowHelp, UsageError };

struct ParsedCommandLine {
  CommandRequest request = CommandRequest::UsageError;
  OcrOptions options;
  std::string error;  // what was wrong, for UsageError
};

// Parses the arguments after the program name. Options and image paths may be mixed;
// "--" ends the options. A value follows its option as the next argument or after "=".
ParsedCommandLine ParseCommandLine(std::span<const std::string> arguments);

// The text shown by --help and after a usage error.
std::string UsageText();

}  // namespace vireon::ocr
