#include "reading/reading_service.h"

#include <algorithm>
#include <utility>

#include "platform/text_holder.h"
#include "platform/memory_surface.h"
#include "reading/exact_characters.h"
#include "reading/several_fonts.h"
#include "recognition/classic/recognition_run.h"
#include "recognition/classic/run_memo.h"
#include "recognition/exact/exact_blocks.h"
#include "recognition/exact/exact_ink_model.h"
#include "recognition/exact/exact_reader.h"
#include "recognition/exact/exact_screens.h"

namespace vireon::reading {
namespace {

// The classic box list as characters: every box a glyph matched, on the line the breaks
// before it give. Boxes that matched no glyph add nothing to the text and are left out.
std::vector<ReadCharacter> ClassicCharacters(const std::vector<RecordOutcome>& records) {
  std::vector<ReadCharacter> characters;
  int line = 0;
  for (const RecordOutcome& record : records) {
    if (record.box.IsLineBreak()) {
      ++line;
      continue;
    }
    if (!record.glyphIndex) continue;
    ReadCharacter character;
    character.glyph = static_cast<std::uint32_t>(*record.glyphIndex);
    if (record.codeUnit) {
      character.code = static_cast<std::uint16_t>(*record.codeUnit);
      character.text = std::u16string(1, *record.codeUnit);
    } else {
      character.placeholder = true;
    }
    character.x = record.box.left;
    character.y = record.box.top;
    character.line = line;
    characters.push_back(std::move(character));
  }
  return characters;
}

Unread StoppedBy(exact::BudgetStop stop) {
  switch (stop) {
    case exact::BudgetStop::Time: return Unread::TimeBudget;
    case exact::BudgetStop::Memory: return Unread::MemoryBudget;
    case exact::BudgetStop::None: break;
  }
  return Unread::Read;
}

// The outcome of a reading that was not stopped: read when it gave characters, else
// whether the area it read held ink.
template <typename Pixels>
Unread Outcome(const Reading& reading, const Pixels& pixels, int width, int height, PixelRect area) {
  if (!reading.characters.empty()) return Unread::Read;
  area = area.ClippedTo(PixelRect::Sized(0, 0, width, height));
  if (area.Empty()) return Unread::NoInk;
  return exact::HoldsInk(exact::ReadSelection(pixels, area)) ? Unread::InkNotExplained : Unread::NoInk;
}

// The engines give their text with "\r\n" after every line; this is the one place where
// it is taken apart. Text after the last break, which no engine leaves, is a line too.
constexpr std::u16string_view kEngineLineBreak = u"\r\n";

std::vector<std::u16string> TextLinesOf(std::u16string_view text) {
  std::vector<std::u16string> lines;
  for (std::size_t at; !text.empty() && (at = text.find(kEngineLineBreak)) != std::u16string_view::npos;
       text.remove_prefix(at + kEngineLineBreak.size())) {
    lines.emplace_back(text.substr(0, at));
  }
  if (!text.empty()) lines.emplace_back(text);
  return lines;
}

// The exact engine's text, characters and ink for one block or selection.
struct ExactPart {
  std::vector<std::u16string> lines;
  std::vector<ReadCharacter> characters;
};

ExactPart PartOf(const DecodedFont& font, const exact::ExactReading& found) {
  return ExactPart{TextLinesOf(found.text), CharactersOf(font, found)};
}

std::optional<exact::PixelGrid> GridOf(const std::optional<FrameLook>& look) {
  if (!look) return std::nullopt;
  exact::PixelGrid grid;
  grid.x = exact::AxisGrid{look->enlargement, look->phaseX};
  grid.y = exact::AxisGrid{look->enlargement, look->phaseY};
  grid.enlargement = look->enlarging == FrameLook::Enlarging::Blocks ? exact::Enlargement::Blocks : exact::Enlargement::Smooth;
  return grid;
}

std::optional<FrameLook> LookOf(const std::optional<exact::PixelGrid>& grid) {
  if (!grid) return std::nullopt;
  FrameLook look;
  look.enlargement = grid->x.scale;
  look.phaseX = grid->x.phase;
  look.phaseY = grid->y.phase;
  look.enlarging = grid->enlargement == exact::Enlargement::Blocks ? FrameLook::Enlarging::Blocks : FrameLook::Enlarging::Smoothed;
  return look;
}

// The grid of the block whose glyphs explain the most ink: small blocks (one letter) give
// the least certain estimates.
std::optional<exact::PixelGrid> BestGrid(const exact::ExactScreen& screen) {
  std::optional<exact::PixelGrid> best;
  int mostInk = 0;
  for (const exact::ExactBlock& block : screen.blocks) {
    if (block.reading.grid && block.reading.explainedInk > mostInk) {
      mostInk = block.reading.explainedInk;
      best = block.reading.grid;
    }
  }
  return best;
}

}  // namespace

std::vector<ReadLine> ReadLinesOf(const std::vector<ReadCharacter>& characters) {
  std::vector<ReadLine> lines;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const auto line = static_cast<std::size_t>(characters[i].line);
    while (lines.size() <= line) lines.push_back(ReadLine{i, 0});
    ++lines[line].characterCount;
  }
  return lines;
}

std::u16string JoinedText(const std::vector<std::u16string>& lines) {
  std::u16string text;
  for (const std::u16string& line : lines) {
    text += line;
    text += kEngineLineBreak;
  }
  return text;
}

RepeatedReadings::RepeatedReadings(ReadingService& service)
    : service_(service), memo_(std::make_unique<RunMemo>()), previous_(service.classic_.memo) {
  service.classic_.memo = memo_.get();
}

RepeatedReadings::~RepeatedReadings() { service_.classic_.memo = previous_; }

bool ReadingService::HasFont(Engine engine) const {
  return engine == Engine::Exact ? exactFont_ != nullptr : classic_.Font().IsLoaded();
}

void ReadingService::UseFont(ReadingFont font) {
  if (!SomeEngineReads(font)) return;
  severalFonts_.clear();
  classicProblem_ = font.classic ? std::string() : std::move(font.classicProblem);
  classic_.SetFont(font.classic ? std::move(*font.classic) : NftrFont(), font.classic ? std::move(font.classicMatcher) : nullptr);
  exactFont_ = std::move(font.exact);
  exactProblem_ = exactFont_ ? std::string() : std::move(font.exactProblem);
}

void ReadingService::UseFonts(std::vector<ReadingFont> fonts) {
  if (fonts.empty() || !SomeEngineReads(fonts.front())) return;
  std::vector<ReadingFont> exactSides;
  for (const ReadingFont& font : fonts) exactSides.push_back(ExactSideOf(font));
  UseFont(std::move(fonts.front()));
  if (exactSides.size() > 1) severalFonts_ = std::move(exactSides);
}

void ReadingService::UseClassicFont(NftrFont font) {
  classic_.SetFont(std::move(font));
  classicProblem_.clear();
}

Reading ReadingService::Read(PictureSurface& surface, const ReadRequest& request) {
  Reading reading =
      request.engine == Engine::Classic ? ReadClassic(surface, request) : ReadExact(surface, request);
  reading.lines = ReadLinesOf(reading.characters);
  return reading;
}

Reading ReadingService::ReadWhole(PictureSurface& surface, Engine engine, ColorOrder order,
                                  RecognitionSettings settings) {
  if (engine == Engine::Exact) return ReadScreenExact(surface);
  const SelectionDrag whole{0, 0, static_cast<float>(surface.ScaleWidth() - 1),
                            static_cast<float>(surface.ScaleHeight() - 1)};
  return Read(surface, ReadRequest{engine, whole, order, settings});
}

Reading ReadingService::ReadClassic(PictureSurface& surface, const ReadRequest& request) {
  const SelectionDrag& drag = request.selection;
  classic_.settings = request.settings;
  MemoryText text;
  RunReport report;
  classicMarks_.Start(surface, MarkMeaning::ClassicInk);
  const bool read = RunRecognition(classic_, classicMarks_, text, drag.anchorX, drag.anchorY, request.order,
                                   drag.cornerX, drag.cornerY, &report);
  Reading reading;
  reading.engine = Engine::Classic;
  reading.status = read ? ReadStatus::Read : ReadStatus::NoFont;
  reading.marks = classicMarks_.Finish();
  reading.rectangle = report.rectangle;
  if (!read) return reading;
  reading.textLines = TextLinesOf(text.Text());
  reading.characters = ClassicCharacters(report.records);
  reading.classicColors = std::move(report.colors);
  reading.classicRecords = std::move(report.records);
  reading.unread = Outcome(reading, surface, surface.ScaleWidth(), surface.ScaleHeight(), report.rectangle);
  return reading;
}

Reading ReadingService::ReadExact(PictureSurface& surface, const ReadRequest& request) {
  // Marks of earlier runs would be read as picture.
  surface.Clear();
  const SelectionDrag& drag = request.selection;
  Reading reading;
  reading.engine = Engine::Exact;
  // Only the part on the surface is read, so the classic engine's pull-in means nothing here.
  reading.rectangle = OrderRectangle(drag.anchorX, drag.anchorY, drag.cornerX, drag.cornerY);
  if (!exactFont_) return reading;
  if (!severalFonts_.empty()) return ReadWithFonts(severalFonts_, surface, drag);
  reading.status = ReadStatus::Read;

  const PixelRect onSurface =
      reading.rectangle.ClippedTo(PixelRect::Sized(0, 0, surface.ScaleWidth(), surface.ScaleHeight()));
  if (onSurface.Empty()) {
    reading.unread = Unread::NoInk;
    return reading;
  }
  const exact::ExactReading found = exact::ReadExact(*exactFont_, surface, onSurface);
  ExactPart part = PartOf(exactFont_->Font(), found);
  reading.textLines = std::move(part.lines);
  reading.scale = found.scale;
  reading.characters = std::move(part.characters);
  // The marks are listed for drawing over the picture; the surface keeps the picture's
  // own pixels, so a reading again reads what was loaded.
  reading.marks = MarksOf(found, surface);
  reading.unread = StoppedBy(found.stopped);
  if (reading.unread == Unread::Read) {
    reading.unread = Outcome(reading, surface, surface.ScaleWidth(), surface.ScaleHeight(), onSurface);
  }
  return reading;
}

Reading ReadingService::ReadScreenExact(PictureSurface& surface) {
  surface.Clear();
  if (!exactFont_) {
    Reading reading;
    reading.engine = Engine::Exact;
    reading.rectangle = PixelRect::Sized(0, 0, surface.ScaleWidth(), surface.ScaleHeight());
    return reading;
  }
  // The surface keeps the picture's own pixels: the marks are drawn over it.
  return ReadScreenExact(surface.Image(), WholePicture::FindScreens);
}

namespace {

// Screens are framed thicker than the blocks on them, so that both show.
constexpr int kScreenOutlineWidth = 3;
constexpr int kBlockOutlineWidth = 1;

ScreenRotation RotationOf(exact::ScreenTurn turn) {
  switch (turn) {
    case exact::ScreenTurn::Clockwise: return ScreenRotation::Clockwise;
    case exact::ScreenTurn::CounterClockwise: return ScreenRotation::CounterClockwise;
    case exact::ScreenTurn::None: break;
  }
  return ScreenRotation::None;
}

}  // namespace

Reading ReadingService::ReadScreenExact(const Picture& picture, WholePicture whole) const {
  if (!severalFonts_.empty()) return ReadWithFonts(severalFonts_, picture);
  exact::PictureReading found;
  if (whole == WholePicture::FindScreens) {
    found = exact::ReadPicture(*exactFont_, picture);
  } else {
    found.reading = exact::ReadScreen(*exactFont_, picture);
  }
  return ReadingOfPicture(picture, found);
}

Reading ReadingService::ReadingOfPicture(const Picture& picture, const exact::PictureReading& found) const {
  Reading reading;
  reading.engine = Engine::Exact;
  reading.rectangle = PixelRect::Sized(0, 0, picture.width, picture.height);
  reading.status = ReadStatus::Read;
  const exact::ExactScreen& screen = found.reading;
  reading.scale = screen.scale;
  for (const exact::PictureScreen& placed : found.screens) {
    reading.screens.push_back(FoundGameScreen{placed.box, placed.scale, RotationOf(placed.turn)});
  }
  reading.blocks.emplace();
  int linesBefore = 0;
  for (std::size_t index = 0; index < screen.blocks.size(); ++index) {
    const exact::ExactBlock& block = screen.blocks[index];
    ExactPart part = PartOf(exactFont_->Font(), block.reading);
    // Blocks are told apart by an empty line.
    if (!reading.blocks->empty()) reading.textLines.emplace_back();
    reading.textLines.insert(reading.textLines.end(), part.lines.begin(), part.lines.end());
    for (ReadCharacter character : part.characters) {
      character.line += linesBefore;
      reading.characters.push_back(std::move(character));
    }
    std::vector<Mark> marks = MarksOf(block.reading, picture);
    reading.marks.insert(reading.marks.end(), marks.begin(), marks.end());
    linesBefore += block.reading.lines;
    std::optional<std::size_t> on;
    for (std::size_t s = 0; s < found.screens.size(); ++s) {
      if (index >= found.screens[s].firstBlock && index < found.screens[s].firstBlock + found.screens[s].blockCount) on = s;
    }
    reading.blocks->push_back(ReadBlock{block.box, std::move(part.lines), std::move(part.characters), on, {}});
  }
  reading.lines = ReadLinesOf(reading.characters);
  for (const FoundGameScreen& shown : reading.screens) {
    std::vector<Mark> frame = OutlineMarks(shown.box, kScreenOutlineWidth, MarkMeaning::ScreenOutline, picture.width, picture.height);
    reading.outlines.insert(reading.outlines.end(), frame.begin(), frame.end());
  }
  for (const ReadBlock& block : *reading.blocks) {
    std::vector<Mark> frame = OutlineMarks(block.box, kBlockOutlineWidth, MarkMeaning::BlockOutline, picture.width, picture.height);
    reading.outlines.insert(reading.outlines.end(), frame.begin(), frame.end());
  }
  // Scenery that no glyph explains is not text: only a picture where no block at all was
  // read is said to hold unexplained ink.
  reading.unread = StoppedBy(screen.stopped);
  if (reading.unread == Unread::Read) {
    reading.unread = Outcome(reading, picture, picture.width, picture.height, reading.rectangle);
  }
  return reading;
}

Reading ReadingService::ReadFrame(const Picture& frame, const std::optional<PixelRect>& area) const {
  return ReadFrame(frame, area, std::nullopt).reading;
}

FrameReading ReadingService::ReadFrame(const Picture& frame, const std::optional<PixelRect>& area,
                                       const std::optional<FrameLook>& look) const {
  FrameReading read;
  if (!exactFont_) return read;
  if (!severalFonts_.empty()) {
    if (!area) {
      read.reading = ReadWithFonts(severalFonts_, frame);
      return read;
    }
    MemorySurface surface(frame.width, frame.height, 0);
    surface.SetPicture(frame);
    read.reading = ReadWithFonts(severalFonts_, surface, SelectionDrag{static_cast<float>(area->left),
        static_cast<float>(area->top), static_cast<float>(area->right), static_cast<float>(area->bottom)});
    read.reading.lines = ReadLinesOf(read.reading.characters);
    return read;
  }
  exact::ExactOptions options;
  options.grid = GridOf(look);
  if (!area) {
    // Frames of a recording are the game's screens already, and are many: the search for
    // screens in a desktop is left out.
    exact::PictureReading found;
    found.reading = exact::ReadScreen(*exactFont_, frame, options);
    read.reading = ReadingOfPicture(frame, found);
    read.look = LookOf(BestGrid(found.reading));
    return read;
  }
  Reading& reading = read.reading;
  reading.engine = Engine::Exact;
  reading.status = ReadStatus::Read;
  reading.rectangle = *area;
  const exact::ExactReading found = exact::ReadExact(*exactFont_, frame, *area, options);
  ExactPart part = PartOf(exactFont_->Font(), found);
  reading.textLines = std::move(part.lines);
  reading.scale = found.scale;
  reading.characters = std::move(part.characters);
  reading.lines = ReadLinesOf(reading.characters);
  reading.unread = StoppedBy(found.stopped);
  if (reading.unread == Unread::Read) reading.unread = Outcome(reading, frame, frame.width, frame.height, *area);
  if (!reading.characters.empty()) read.look = LookOf(found.grid);
  return read;
}

}  // namespace vireon::reading
