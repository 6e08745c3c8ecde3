#include "batch/unique_readings.h"

namespace vireon::batch {

bool UniqueReadings::Admit(std::u16string_view text) {
  if (text.empty() || text == lastPrinted_) return false;
  lastPrinted_ = text;
  return true;
}

}  // namespace vireon::batch
