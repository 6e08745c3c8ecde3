#pragma once

#include <cstdint>

namespace vireon {

// The four settings that steer segmentation. The reversed colour check is not kept
// here: it is the check mark of the "Reversed Color Check" menu item, and the run is
// told it explicitly.
struct RecognitionSettings {
  std::int16_t thickness = -2;   // minus the number of blank columns that separate characters, -1..-5
  std::int32_t colorGap = 0;     // 0, 500000, 1000000 or 1500000
  std::int32_t colorCount = 0;   // 0..9, meaning 1..10 ink colours
  friend bool operator==(const RecognitionSettings&, const RecognitionSettings&) = default;
};

// Which end of the sorted colour list the ink colours are taken from: the lowest colours,
// or with the reversed colour check the highest.
enum class ColorOrder { Normal, Reversed };

}  // namespace vireon
