#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "reading/reading_result.h"

namespace vireon {

// Why a reading gave no characters, so the status bar can say so instead of leaving an
// empty text box unexplained.
enum class EmptyReason {
  None,             // something was read
  NoFont,           // the engine has no font to read with
  NoInk,            // nothing in the selection stands out as text
  InkNotExplained,  // there is ink, but no glyph of the font matches it
  TimeBudget,       // the reading stopped at its time limit
  MemoryBudget,     // the reading stopped at its memory limit
};

// The reason a reading read nothing. Readings do not report a budget yet, so this is told
// from what they hold: no characters (or classic boxes) at all is no ink, and only
// placeholders (or boxes no glyph matched) is ink the font does not explain. Once a
// reading carries its own outcome, that outcome is the answer here and the budgets are
// reported too.
EmptyReason EmptyReasonOf(const reading::Reading& reading);

// The status bar's parts, each short enough to share one line:
// "talk.nftr: 1,234 glyphs".
std::string FontStatusText(std::string_view fileName, std::size_t glyphCount);
// "256 x 384 pixels", with ", read at 2x" when the last exact reading undid an enlargement.
std::string PictureStatusText(int width, int height, int scale);
// "12 characters in 107 ms", or the reason nothing was read: "Nothing read (no ink) in 3 ms".
std::string ReadingStatusText(const reading::Reading& reading, std::chrono::milliseconds took);
// The reason in words: "no ink", "ink not explained", "time budget", "memory budget",
// "no font"; empty for EmptyReason::None.
std::string_view EmptyReasonText(EmptyReason reason);

}  // namespace vireon
