#pragma once

#include <memory>
#include <optional>
#include <string>

#include "font/nftr_font.h"
#include "reading/reading_result.h"
#include "recognition/exact/exact_font_index.h"

namespace vireon::reading {

// A font file opened once for both engines: the classic reader's model and the
// format-true decoding with its index, each with the reason when it cannot be had.
struct ReadingFont {
  std::string path;
  std::optional<NftrFont> classic;
  std::string classicProblem;  // the classic reader's message; empty when it took the file
  std::shared_ptr<const exact::ExactFontIndex> exact;
  std::string exactProblem;  // the decoder's or the index's message; empty when both took it
};

// Reads the file at `path` with both readers. Never fails as a whole: a reader that
// refuses the file leaves its side empty and its message filled.
ReadingFont OpenReadingFont(const std::string& path);

// Why `engine` cannot read with `font`, or nothing when it can. The classic engine reads
// nothing with a file whose header tag is not "RTFN" although its reader takes the file,
// so that is a problem here too.
std::optional<std::string> ProblemFor(const ReadingFont& font, Engine engine);

}  // namespace vireon::reading
