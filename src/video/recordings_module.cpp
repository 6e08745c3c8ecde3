// The entry of the vireon-recordings module: what vireon-ocr loads when an input is not a
// picture, so that only runs over recordings bring FFmpeg into the process.

#include "batch/run_modules.h"
#include "video/recording_input.h"

namespace {

bool IsRecording(const std::filesystem::path& path) { return vireon::ocr::IsVideoInput(path); }

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* vireon_recordings_module() {
  static const vireon::ocr::RecordingsModule kModule{
      vireon::ocr::kRecordingsModuleVersion, sizeof(vireon::ocr::OcrOptions), IsRecording, vireon::ocr::ReadVideoInput};
  return &kModule;
}
