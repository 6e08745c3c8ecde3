#pragma once

#include <string>
#include <string_view>

namespace vireon::batch {

// Decides which readings of a batch --unique prints: a dialogue stays on screen over many
// consecutive screenshots, so a reading equal to the last one printed is left out, and so
// is an empty reading. Comparing with the last reading printed rather than the previous
// picture's means a blank frame between two shots of the same text (a fade, a flicker)
// does not print that text twice.
class UniqueReadings {
 public:
  // Whether `text` is to be printed; a text printed becomes the one the next is compared with.
  bool Admit(std::u16string_view text);

 private:
  std::u16string lastPrinted_;
};

}  // namespace vireon::batch
