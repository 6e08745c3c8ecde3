#include "tests/regression/regression_entries.h"

#ifdef VIREON_HAS_IMAGE_ENTRY
#include "fuzz/entries/image_entry.h"
#endif
#ifdef VIREON_HAS_VIDEO_ENTRY
#include "fuzz/entries/video_entry.h"
#endif

namespace vireon::fuzzing {

const std::vector<EntryOfTarget>& RegressionEntries() {
  static const std::vector<EntryOfTarget> entries{
      {"nftr_reader", CheckNftrReader},
      {"font_recognition", CheckFontRecognition},
      {"settings_file", CheckSettingsFile},
      {"decompression", CheckDecompression},
      {"rom_image", CheckRomImage},
      {"narc_archive", CheckNarcArchive},
      {"font_cache", CheckFontCacheFile},
      {"classic_cache", CheckClassicCacheFile},
#ifdef VIREON_HAS_IMAGE_ENTRY
      {"image_loading", CheckImageLoading},
#endif
#ifdef VIREON_HAS_VIDEO_ENTRY
      {"video_reading", CheckVideoReading},
#endif
  };
  return entries;
}

}  // namespace vireon::fuzzing
