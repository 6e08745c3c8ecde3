#include "tools/module_loading.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

namespace vireon::ocr {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

template <typename Module>
Result<const Module*> LoadModule(std::string_view what, std::string_view file, const char* entry,
                                 std::uint32_t version) {
  using Loaded = Result<const Module*>;
  const std::vector<fs::path> places = ModulePlaces(file);
  for (const fs::path& place : places) {
    std::error_code error;
    if (!fs::exists(place, error)) continue;
    void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* reason = dlerror();
      return Loaded::Failure("cannot load the " + std::string(what) + " module " + Quoted(place) + ": " +
                             (reason != nullptr ? reason : "unknown reason"));
    }
    using Entry = const void* (*)();
    auto* get = reinterpret_cast<Entry>(dlsym(handle, entry));
    const void* table = get != nullptr ? get() : nullptr;
    if (table == nullptr) {
      return Loaded::Failure(Quoted(place) + " is not the " + std::string(what) + " module: it has no " + entry);
    }
    // The version first, read as bytes: a table of another version may hold nothing else.
    std::uint32_t found = 0;
    std::memcpy(&found, table, sizeof found);
    const auto* module = found == version ? static_cast<const Module*>(table) : nullptr;
    if (module == nullptr || module->optionsSize != sizeof(OcrOptions)) {
      return Loaded::Failure("the " + std::string(what) + " module " + Quoted(place) + " is version " +
                             std::to_string(found) + ", from another build than this vireon-ocr (version " +
                             std::to_string(version) + "): install both from one build");
    }
    return module;
  }
  if (places.empty()) {
    return Loaded::Failure("the " + std::string(what) +
                           " module cannot be looked for: the program's own folder is unknown");
  }
  std::string looked;
  for (const fs::path& place : places) looked += (looked.empty() ? "" : " and ") + Quoted(place);
  return Loaded::Failure("the " + std::string(what) + " module is missing: it was looked for as " + looked);
}

}  // namespace

std::vector<fs::path> ModulePlaces(std::string_view file) {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  // Without the program's own folder there is nowhere safe to look: the working folder
  // is the user's, and code loaded from it would run as this program.
  if (error) return {};
  const fs::path folder = program.parent_path();
  return {folder / file, (folder / ".." / "lib" / "vireon" / file).lexically_normal()};
}

Result<const RecordingsModule*> LoadRecordingsModule() {
  static const Result<const RecordingsModule*> loaded = LoadModule<RecordingsModule>(
      "recordings", kRecordingsModuleFile, kRecordingsModuleEntry, kRecordingsModuleVersion);
  return loaded;
}

Result<const WatchModule*> LoadWatchModule() {
  static const Result<const WatchModule*> loaded =
      LoadModule<WatchModule>("watch", kWatchModuleFile, kWatchModuleEntry, kWatchModuleVersion);
  return loaded;
}

}  // namespace vireon::ocr
