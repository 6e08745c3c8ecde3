#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "batch/run_modules.h"
#include "platform/result.h"

namespace vireon::ocr {

// Where a module's file is looked for, in order: beside the program (as the build leaves
// it), then in lib/vireon/ beside the program's bin/ folder (as it is installed).
std::vector<std::filesystem::path> ModulePlaces(std::string_view file);

// The module, loaded on the first call and kept for the life of the process (never
// unloaded: its static objects and those of the libraries it brought stay valid until the
// program ends). Fails with a message naming the file looked for and what is wrong: not
// there, not loadable, or from another build. Safe to call from several threads.
Result<const RecordingsModule*> LoadRecordingsModule();
Result<const WatchModule*> LoadWatchModule();

}  // namespace vireon::ocr
