#pragma once

// The two parts of vireon-ocr that bring a heavy library with them are modules the program
// loads only when a run needs them: FFmpeg for recordings, Qt for watching the screen. A
// picture batch, --help and --list-fonts load neither, so they start in milliseconds.
//
// Each module exports one C function, named below, that returns the address of its table
// as `const void*`: a type every version shares, so the program may call the entry of any
// module it finds and read the version at the table's start before anything else. The
// program and its modules come from one build with one compiler, so the table holds C++
// types; its version and the size of the options it reads catch a module left over from
// another build.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "batch/run_options.h"
#include "platform/result.h"
#include "reading/reading_service.h"

namespace vireon::ocr {

// A recording's transcript, already in the output form the options ask for.
struct WrittenTranscript {
  std::string text;
};

inline constexpr std::uint32_t kRecordingsModuleVersion = 1;

struct RecordingsModule {
  std::uint32_t version = kRecordingsModuleVersion;  // first, so any version can read it
  std::size_t optionsSize = sizeof(OcrOptions);
  // True when the input is a recording, by its content (FFmpeg's probe). Asked only of
  // inputs that do not start like a picture.
  bool (*isRecording)(const std::filesystem::path& path) = nullptr;
  // Reads a recording's text over time with the service's exact engine, reading changed
  // frames on `jobs` threads. Fails with a message naming the file.
  Result<WrittenTranscript> (*readRecording)(const reading::ReadingService& service, const OcrOptions& options,
                                             const std::filesystem::path& path, unsigned jobs) = nullptr;
};

// An origin --allow-origin lists, in the form browsers send it.
struct ListedOrigin {
  std::string text;
};

inline constexpr std::uint32_t kWatchModuleVersion = 1;

struct WatchModule {
  std::uint32_t version = kWatchModuleVersion;  // first, so any version can read it
  std::size_t optionsSize = sizeof(OcrOptions);
  // --watch: see watch/qt/screen_watch.h.
  int (*runWatch)(const OcrOptions& options, std::ostream& out, std::ostream& err) = nullptr;
  // An origin for --allow-origin in the form browsers send it, or why the text is none.
  Result<ListedOrigin> (*originFromText)(const std::string& text) = nullptr;
};

// The names of the modules' files and of the function each exports.
inline constexpr std::string_view kRecordingsModuleFile = "vireon-recordings.so";
inline constexpr const char* kRecordingsModuleEntry = "vireon_recordings_module";
inline constexpr std::string_view kWatchModuleFile = "vireon-watch.so";
inline constexpr const char* kWatchModuleEntry = "vireon_watch_module";

// How a loader hands a module to the code that needs it: the module, or the message
// saying why it cannot be loaded (naming the file).
using RecordingsAccess = std::function<Result<const RecordingsModule*>()>;

}  // namespace vireon::ocr

extern "C" {
const void* vireon_recordings_module();  // a vireon::ocr::RecordingsModule
const void* vireon_watch_module();       // a vireon::ocr::WatchModule
}
