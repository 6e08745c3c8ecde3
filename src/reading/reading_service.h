#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/picture_surface.h"
#include "reading/marks.h"
#include "reading/reading_font.h"
#include "reading/reading_result.h"
#include "recognition/classic/session_state.h"
#include "recognition/exact/exact_font_index.h"

namespace vireon::reading {

// A selection as a drag gives it: where the button went down and where it was released,
// in surface pixels. The engines order and round it the same way.
struct SelectionDrag {
  float anchorX = 0;
  float anchorY = 0;
  float cornerX = 0;
  float cornerY = 0;
};

struct ReadRequest {
  Engine engine = Engine::Exact;
  SelectionDrag selection;
  ColorOrder order = ColorOrder::Normal;  // the classic engine's reversed colour check
};

// The one front door to reading: the window and vireon-ocr both hold one, give it the font
// they opened and ask it to read; neither calls an engine itself.
class ReadingService {
 public:
  // Takes the font for both engines. The classic engine keeps its previous font when the
  // classic reader refused the file; the exact engine has a font only when the decoder
  // and the index took it, and otherwise keeps the reason for ExactProblem.
  void UseFont(ReadingFont font);

  const exact::ExactFontIndex* ExactFont() const { return exactFont_.get(); }
  // The decoder's message for the font last given; empty when it was taken or none was given.
  const std::string& ExactProblem() const { return exactProblem_; }

  // The classic engine's state: its font, settings, box list and last corner. The settings
  // menus and the settings search work on it directly.
  SessionState& ClassicSession() { return classic_; }
  const SessionState& ClassicSession() const { return classic_; }

  // Clears earlier marks on `surface` and reads the selection with the chosen engine. The
  // classic engine paints its marks into the surface as it reads; the exact engine's marks
  // are only listed in the result, to be drawn over the picture (DrawMarkOverlay). On ReadStatus::Read the drag's corner becomes the
  // classic session's last corner, for the settings menus' re-runs; without a font for the
  // engine nothing else changes. Pixels beyond the surface are background to the exact
  // engine, which reads only the part of the selection on the surface.
  Reading Read(PictureSurface& surface, const ReadRequest& request);

  // The whole surface. The classic engine reads it as the selection from its top-left
  // pixel to its bottom-right one; the exact engine finds every block of text itself, in
  // any colour, leaving out frames and scenery.
  Reading ReadWhole(PictureSurface& surface, Engine engine, ColorOrder order);

 private:
  Reading ReadClassic(PictureSurface& surface, const ReadRequest& request);
  Reading ReadExact(PictureSurface& surface, const ReadRequest& request);
  Reading ReadScreenExact(PictureSurface& surface);

  SessionState classic_;
  std::shared_ptr<const exact::ExactFontIndex> exactFont_;
  std::string exactProblem_;
  MarkLog classicMarks_;
};

}  // namespace vireon::reading
