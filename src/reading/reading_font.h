#pragma once

#include <memory>
#include <optional>
#include <string>

#include "font/nftr_font.h"
#include "reading/reading_result.h"
#include "recognition/classic/glyph_matcher.h"
#include "recognition/exact/exact_font_cache.h"
#include "recognition/exact/exact_font_index.h"

namespace vireon::reading {

// A font file opened once for both engines: the classic reader's model and the
// format-true decoding with its index, each with the reason when it cannot be had.
struct ReadingFont {
  std::string path;
  std::optional<NftrFont> classic;
  // The classic side's glyph index when the font cache gave or made it; empty, the index
  // is built when the font is used.
  std::shared_ptr<const GlyphMatcher> classicMatcher;
  // The classic reader's message, or the header tag's when it is not "RTFN" (the classic
  // run would read nothing with that font); empty when the classic side was had.
  std::string classicProblem;
  std::shared_ptr<const exact::ExactFontIndex> exact;
  std::string exactProblem;  // the decoder's or the index's message; empty when both took it
};

// Which readers a font is opened with. A run that reads with one engine only and needs no
// character codes skips the other side, whose reading and index cost as much as its own.
enum class FontSides { Both, ClassicOnly, ExactOnly };

// Reads the file at `path` with the readers `sides` names. Never fails as a whole: a
// reader that refuses the file leaves its side empty and its message filled; a side not
// asked for stays empty with the message saying so. The programs keep both sides' indexes
// in the font cache (FontCacheUse::Use); a run that should leave no trace skips it.
ReadingFont OpenReadingFont(const std::string& path, FontSides sides = FontSides::Both,
                            exact::FontCacheUse cache = exact::FontCacheUse::Skip);

// Why `engine` cannot read with `font`, or nothing when it can.
std::optional<std::string> ProblemFor(const ReadingFont& font, Engine engine);

// Whether some engine reads with `font`: both programs take a font on that condition, and
// an engine that cannot read with it names its own reason when it is used.
bool SomeEngineReads(const ReadingFont& font);

// The format-true decoding, for character codes and the character table; nothing when the
// decoder or the index refused the file.
const DecodedFont* DecodedOf(const ReadingFont& font);

// The font's exact side alone, for readings that need no classic model: copies no glyph
// data (the index is shared), and its classic side says it was left out.
ReadingFont ExactSideOf(const ReadingFont& font);

// A font already indexed in memory (tests, benchmarks and fuzzing make theirs so), for the
// exact engine only.
ReadingFont ExactReadingFont(exact::ExactFontIndex index);

}  // namespace vireon::reading
