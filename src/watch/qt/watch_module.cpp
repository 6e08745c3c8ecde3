// The entry of the vireon-watch module: what vireon-ocr loads for --watch (and to check
// the origins --allow-origin lists), so that only a watch brings Qt into the process.

#include <QString>

#include "batch/run_modules.h"
#include "platform/qt/origin_rule.h"
#include "watch/qt/screen_watch.h"

namespace {

vireon::Result<vireon::ocr::ListedOrigin> OriginFromText(const std::string& text) {
  const vireon::Result<QString> origin = vireon::OriginFromText(QString::fromStdString(text));
  if (!origin) return vireon::Result<vireon::ocr::ListedOrigin>::Failure(origin.error());
  return vireon::ocr::ListedOrigin{origin.value().toStdString()};
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* vireon_watch_module() {
  static const vireon::ocr::WatchModule kModule{vireon::ocr::kWatchModuleVersion, sizeof(vireon::ocr::OcrOptions),
                                               vireon::ocr::RunWatch, OriginFromText};
  return &kModule;
}
