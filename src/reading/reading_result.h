#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/picture_surface.h"
#include "platform/pixel_rect.h"
#include "recognition/classic/recognition_run.h"

namespace vireon::reading {

// The two engines behind the one front door.
enum class Engine { Exact, Classic };

enum class CharacterKind { Glyph, Space, Placeholder };

// One character read, whichever engine read it.
struct ReadCharacter {
  CharacterKind kind = CharacterKind::Glyph;
  std::optional<std::uint32_t> glyph;  // nothing: unexplained ink, or a space the font has no glyph for
  std::optional<std::uint16_t> code;   // in the font's encoding; nothing when no map gives one
  std::u16string text;
  // The top-left corner of the glyph's cell (the exact engine) or of its box (the classic
  // one), in picture pixels.
  int x = 0;
  int y = 0;
  int line = 0;  // from 0
  // Unexplained ink, or a glyph that maps to no character: marked as placeholder ink.
  bool placeholder = false;
  std::vector<std::uint32_t> lookAlikes;  // other glyphs with the very same ink
  // How sure the reading is of this character, from 0 to 1. A match of every pixel is
  // certain; readings that tolerate differences give less.
  float confidence = 1.0F;
  PixelRect ink;  // the box of the ink it explains (or leaves unexplained); empty when it has none
};

// One line of text: `characterCount` characters from `firstCharacter` on.
struct ReadLine {
  std::size_t firstCharacter = 0;
  std::size_t characterCount = 0;
};

// What a marked pixel means. Each meaning has one colour rule (see MarkColorFor).
enum class MarkMeaning {
  ReadInk,         // ink of a character the exact engine read
  PlaceholderInk,  // ink that no glyph explains, or of a glyph without a character
  UncertainInk,    // ink of a character read with a confidence below kUncertainBelow
  ClassicInk,      // ink of a box the classic engine read
  ScreenOutline,   // the frame around a handheld screen a whole-picture reading found
  BlockOutline,    // the frame around a block of text a whole-picture reading read
};

struct Mark {
  int x = 0;
  int y = 0;
  MarkMeaning meaning = MarkMeaning::ReadInk;
  // The colour the mark is drawn in: painted over the pixel for classic ink, blended over
  // it for the exact engine's meanings (see DrawMarkOverlay).
  Color color = 0;
};

// One record of the classic engine's box list with what it read, under the reading
// layer's name.
using ClassicRecord = RecordOutcome;

// One block of text that a whole-picture reading found by itself.
struct ReadBlock {
  PixelRect box;  // its ink, edges included, in picture pixels
  std::vector<std::u16string> lines;
  std::vector<ReadCharacter> characters;  // lines numbered within the block
  // The screen (an index into Reading::screens) it was read on; nothing when the picture
  // held no screen and was read whole.
  std::optional<std::size_t> screen;
  // The path of the font that read it when several fonts read together (see
  // ReadWithFonts); empty when one font read the whole picture.
  std::string font;
};

// How a handheld screen is shown turned in the picture; it is read turned back upright.
enum class ScreenRotation { None, Clockwise, CounterClockwise };

// A handheld screen (256 x 192 game pixels) that a whole-picture reading found.
struct FoundGameScreen {
  PixelRect box;  // in picture pixels, edges included
  double scale = 1.0;  // picture pixels per game pixel, not always whole
  ScreenRotation rotation = ScreenRotation::None;
};

// The text lines as one text, every line followed by "\r\n": the form the window's text
// box shows and the engines have always given.
std::u16string JoinedText(const std::vector<std::u16string>& lines);

// The lines that characters numbered by line make up, in their order.
std::vector<ReadLine> ReadLinesOf(const std::vector<ReadCharacter>& characters);

enum class ReadStatus {
  Read,
  NoFont,  // the engine has no font: nothing was read and the marks were only cleared
};

// Why a reading gives less than its picture may hold. A reading with characters (some may
// be placeholders) is Read; the others say why none were given.
enum class Unread {
  Read,
  InkNotExplained,  // the selection (or, whole, the picture) holds ink no glyph explains
  NoInk,            // nothing in it stands out from its background
  TimeBudget,       // the reading did all the work its area allows and stopped
  MemoryBudget,     // one line's candidate readings reached their memory limit
};

// The outcome as programs print it ("ink not explained", "time budget", ...); empty for Read.
constexpr std::string_view UnreadText(Unread unread) {
  switch (unread) {
    case Unread::Read: return "";
    case Unread::InkNotExplained: return "ink not explained";
    case Unread::NoInk: return "no ink";
    case Unread::TimeBudget: return "time budget";
    case Unread::MemoryBudget: return "memory budget";
  }
  return "";
}

// The one result of a reading.
struct Reading {
  Engine engine = Engine::Exact;
  ReadStatus status = ReadStatus::NoFont;
  // The text, line by line; a whole picture's blocks are separated by an empty line.
  std::vector<std::u16string> textLines;
  PixelRect rectangle;  // the selection as read, edges included
  std::vector<ReadCharacter> characters;  // in reading order
  std::vector<ReadLine> lines;
  std::vector<Mark> marks;  // in the order they were painted
  // A whole picture read by the exact engine: frames around each screen found and each
  // block read, drawn over the picture with the marks (DrawMarkOverlay) by the window.
  std::vector<Mark> outlines;
  // Only a budget stops a reading that has characters; a stopped one keeps what it read.
  Unread unread = Unread::Read;
  int scale = 1;  // the enlargement the exact engine undid
  // A whole picture read by the exact engine: its blocks of text in reading order, with
  // `characters` numbering lines across all of them. Nothing for a selection.
  std::optional<std::vector<ReadBlock>> blocks;
  // A whole picture read by the exact engine: the handheld screens found in it, in reading
  // order (the upper first, the left first when side by side); empty when it held none
  // and was read whole.
  std::vector<FoundGameScreen> screens;
  // A selection read by several fonts together: the path of the font whose reading was
  // given, when it read any characters. Empty otherwise (a whole picture's blocks name
  // their own fonts).
  std::string font;

  // The classic engine's own account: census and one outcome per record of its box list.
  ColorList classicColors;
  std::vector<ClassicRecord> classicRecords;

  std::u16string Text() const { return JoinedText(textLines); }
};

}  // namespace vireon::reading
