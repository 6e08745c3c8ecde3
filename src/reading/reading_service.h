#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/picture_surface.h"
#include "reading/frame_look.h"
#include "reading/marks.h"
#include "reading/reading_font.h"
#include "reading/reading_result.h"
#include "reading/reading_settings.h"
#include "recognition/classic/session_state.h"
#include "recognition/exact/exact_blocks.h"
#include "recognition/exact/exact_font_index.h"
#include "recognition/exact/exact_screens.h"

namespace vireon::reading {

// A selection as a drag gives it: where the button went down and where it was released,
// in surface pixels. The engines order and round it the same way.
struct SelectionDrag {
  float anchorX = 0;
  float anchorY = 0;
  float cornerX = 0;
  float cornerY = 0;
};

// A recording's frame as read, and the look it was read with (nothing when the frame
// showed none: a crisp frame needs no estimate, and a frame without text gives none).
struct FrameReading {
  Reading reading;
  std::optional<FrameLook> look;
};

struct ReadRequest {
  Engine engine = Engine::Exact;
  SelectionDrag selection;
  ColorOrder order = ColorOrder::Normal;  // the classic engine's reversed colour check
  RecognitionSettings settings{};  // the classic engine's settings for this reading
};

class ReadingService;

// While one lives, classic readings of an unchanged picture, font and selection share
// their work: a settings search reads one selection up to 144 times a pass. Nothing but
// the settings and the colour order may change while it lives.
class RepeatedReadings {
 public:
  explicit RepeatedReadings(ReadingService& service);
  ~RepeatedReadings();
  RepeatedReadings(const RepeatedReadings&) = delete;
  RepeatedReadings& operator=(const RepeatedReadings&) = delete;

 private:
  ReadingService& service_;
  std::unique_ptr<RunMemo> memo_;
  RunMemo* previous_;
};

// The one front door to reading: the window and vireon-ocr both hold one, give it the font
// they opened and ask it to read; neither calls an engine itself.
class ReadingService {
 public:
  // Takes the font for both engines when some engine reads it (SomeEngineReads): each
  // engine then reads with its side of it, or has no font and keeps its reader's reason
  // for FontProblem; none keeps an earlier font beside another engine's new one. A font
  // no engine reads changes nothing.
  void UseFont(ReadingFont font);
  // Reads with all of `fonts` together, each block of text with the font that explains it
  // best (see ReadWithFonts): the exact engine's readings of a selection, a whole picture
  // and a frame. The first font is taken as UseFont takes it: the classic engine reads with
  // it alone, and ClassicFont and ExactFont give it. A first font no engine reads changes
  // nothing; the others need an exact side to take part. One font is UseFont's reading.
  void UseFonts(std::vector<ReadingFont> fonts);
  // A classic font made in memory (tests draw theirs so); the exact engine is untouched.
  void UseClassicFont(NftrFont font);

  // Why `engine` has no font: its reader's message for the font last given, or empty when
  // it has one or no font was given.
  const std::string& FontProblem(Engine engine) const {
    return engine == Engine::Exact ? exactProblem_ : classicProblem_;
  }

  // Whether `engine` has a font to read with.
  bool HasFont(Engine engine) const;
  // The classic engine's font: the glyph strip shows it and the settings search takes its
  // cell. Not loaded until a font the classic reader takes is given.
  const NftrFont& ClassicFont() const { return classic_.Font(); }
  // The exact engine's font as the format-true decoder read it (the glyph strip draws its
  // real cells), or null while that engine has none.
  const DecodedFont* ExactFont() const { return exactFont_ ? &exactFont_->Font() : nullptr; }
  // The same, kept alive for as long as the holder needs it, whatever font comes next:
  // the glyph strip draws its cells whenever they come into view.
  std::shared_ptr<const DecodedFont> SharedExactFont() const {
    return exactFont_ ? std::shared_ptr<const DecodedFont>(exactFont_, &exactFont_->Font()) : nullptr;
  }

  // Clears earlier marks on `surface` and reads the selection with the chosen engine and
  // the request's settings. The classic engine paints its marks into the surface as it
  // reads; the exact engine's marks are only listed in the result, to be drawn over the
  // picture (DrawMarkOverlay). Without a font for the engine nothing else happens
  // (ReadStatus::NoFont). Pixels beyond the surface are background to the exact
  // engine, which reads only the part of the selection on the surface.
  Reading Read(PictureSurface& surface, const ReadRequest& request);

  // The whole surface. The classic engine reads it as the selection from its top-left
  // pixel to its bottom-right one; the exact engine finds the handheld screens in it (an
  // emulator's window on a desktop, both screens in any layout, scale or quarter turn),
  // reads each upright, and finds every block of text on them itself, in any colour,
  // leaving out frames, scenery and everything around the screens (Reading::screens). A
  // picture with no screen in it is read whole the same way.
  Reading ReadWhole(PictureSurface& surface, Engine engine, ColorOrder order, RecognitionSettings settings = {});

  // One frame of a recording with the exact engine: `area` (edges included, the part on
  // the frame) or, with none, every block of text on it. Marks nothing and changes
  // nothing, so frames may be read on several threads at once.
  Reading ReadFrame(const Picture& frame, const std::optional<PixelRect>& area) const;
  // The same, given the look an earlier frame of the recording showed: a degraded frame is
  // then read on that grid without estimating its own, which is most of a degraded
  // frame's reading. Without one, the frame's own look is found and handed back.
  FrameReading ReadFrame(const Picture& frame, const std::optional<PixelRect>& area, const std::optional<FrameLook>& look) const;

 private:
  friend class RepeatedReadings;

  Reading ReadClassic(PictureSurface& surface, const ReadRequest& request);
  Reading ReadExact(PictureSurface& surface, const ReadRequest& request);
  // Whether a whole picture is searched for handheld screens first, or read as it is.
  enum class WholePicture { FindScreens, AsItIs };
  Reading ReadScreenExact(PictureSurface& surface);
  Reading ReadScreenExact(const Picture& picture, WholePicture whole) const;
  // The reading of a whole picture as the exact engine found it, screens and all.
  Reading ReadingOfPicture(const Picture& picture, const exact::PictureReading& found) const;

  SessionState classic_;
  std::shared_ptr<const exact::ExactFontIndex> exactFont_;
  std::string exactProblem_;
  std::string classicProblem_;
  MarkLog classicMarks_;
  // The exact sides of the fonts given together to UseFonts; empty while one font reads.
  std::vector<ReadingFont> severalFonts_;
};

}  // namespace vireon::reading
