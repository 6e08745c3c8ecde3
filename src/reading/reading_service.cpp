#include "reading/reading_service.h"

#include <algorithm>
#include <utility>

#include "platform/text_holder.h"
#include "reading/exact_characters.h"
#include "recognition/classic/recognition_run.h"
#include "recognition/exact/exact_blocks.h"
#include "recognition/exact/exact_ink_model.h"
#include "recognition/exact/exact_reader.h"

namespace vireon::reading {
namespace {

std::vector<ReadLine> LinesOf(const std::vector<ReadCharacter>& characters) {
  std::vector<ReadLine> lines;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const auto line = static_cast<std::size_t>(characters[i].line);
    while (lines.size() <= line) lines.push_back(ReadLine{i, 0});
    ++lines[line].characterCount;
  }
  return lines;
}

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
Unread Outcome(const Reading& reading, const PictureSurface& surface, exact::PixelRect area) {
  if (!reading.characters.empty()) return Unread::Read;
  area = {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, surface.ScaleWidth() - 1),
          std::min(area.bottom, surface.ScaleHeight() - 1)};
  if (area.Empty()) return Unread::NoInk;
  return exact::HoldsInk(exact::ReadSelection(surface, area)) ? Unread::InkNotExplained : Unread::NoInk;
}

std::vector<std::u16string> TextLinesOf(std::u16string_view text, std::u16string_view lineBreak) {
  std::vector<std::u16string> lines;
  for (std::size_t at; !text.empty() && (at = text.find(lineBreak)) != std::u16string_view::npos;
       text.remove_prefix(at + lineBreak.size())) {
    lines.emplace_back(text.substr(0, at));
  }
  return lines;
}

}  // namespace

void ReadingService::UseFont(ReadingFont font) {
  if (font.classic) classic_.SetFont(std::move(*font.classic));
  exactFont_ = std::move(font.exact);
  exactProblem_ = exactFont_ ? std::string() : std::move(font.exactProblem);
}

Reading ReadingService::Read(PictureSurface& surface, const ReadRequest& request) {
  Reading reading =
      request.engine == Engine::Classic ? ReadClassic(surface, request) : ReadExact(surface, request);
  reading.lines = LinesOf(reading.characters);
  return reading;
}

Reading ReadingService::ReadWhole(PictureSurface& surface, Engine engine, ColorOrder order) {
  if (engine == Engine::Exact) return ReadScreenExact(surface);
  const SelectionDrag whole{0, 0, static_cast<float>(surface.ScaleWidth() - 1),
                            static_cast<float>(surface.ScaleHeight() - 1)};
  return Read(surface, ReadRequest{engine, whole, order});
}

Reading ReadingService::ReadClassic(PictureSurface& surface, const ReadRequest& request) {
  const SelectionDrag& drag = request.selection;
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
  reading.text = text.Text();
  reading.characters = ClassicCharacters(report.records);
  reading.classicColors = std::move(report.colors);
  reading.classicRecords = std::move(report.records);
  reading.unread = Outcome(reading, surface, {report.rectangle.left, report.rectangle.top, report.rectangle.right, report.rectangle.bottom});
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
  reading.status = ReadStatus::Read;
  classic_.lastCornerX = drag.cornerX;
  classic_.lastCornerY = drag.cornerY;

  const ClassicRect& rect = reading.rectangle;
  const exact::PixelRect onSurface{std::max(rect.left, 0), std::max(rect.top, 0),
                                   std::min(rect.right, surface.ScaleWidth() - 1),
                                   std::min(rect.bottom, surface.ScaleHeight() - 1)};
  if (onSurface.Empty()) {
    reading.unread = Unread::NoInk;
    return reading;
  }
  const exact::ExactReading found = exact::ReadExact(*exactFont_, surface, onSurface);
  reading.text = found.text;
  reading.scale = found.scale;
  reading.characters = CharactersOf(exactFont_->Font(), found);
  // The marks are listed for drawing over the picture; the surface keeps the picture's
  // own pixels, so a reading again reads what was loaded.
  reading.marks = MarksOf(found, surface);
  reading.unread = StoppedBy(found.stopped);
  if (reading.unread == Unread::Read) reading.unread = Outcome(reading, surface, onSurface);
  return reading;
}

Reading ReadingService::ReadScreenExact(PictureSurface& surface) {
  surface.Clear();
  Reading reading;
  reading.engine = Engine::Exact;
  reading.rectangle = ClassicRect{0, 0, surface.ScaleWidth() - 1, surface.ScaleHeight() - 1};
  if (!exactFont_) return reading;
  reading.status = ReadStatus::Read;
  const exact::ExactOptions options;
  const exact::ExactScreen screen = exact::ReadScreen(*exactFont_, surface.Image(), options);
  reading.text = screen.text;
  reading.scale = screen.scale;
  reading.blocks.emplace();
  int linesBefore = 0;
  for (const exact::ExactBlock& found : screen.blocks) {
    ReadBlock block;
    block.box = ClassicRect{found.box.left, found.box.top, found.box.right, found.box.bottom};
    block.lines = TextLinesOf(found.reading.text, options.lineBreak);
    block.characters = CharactersOf(exactFont_->Font(), found.reading);
    for (ReadCharacter character : block.characters) {
      character.line += linesBefore;
      reading.characters.push_back(std::move(character));
    }
    std::vector<Mark> marks = MarksOf(found.reading, surface);
    reading.marks.insert(reading.marks.end(), marks.begin(), marks.end());
    linesBefore += found.reading.lines;
    reading.blocks->push_back(std::move(block));
  }
  reading.lines = LinesOf(reading.characters);
  // Scenery that no glyph explains is not text: only a picture where no block at all was
  // read is said to hold unexplained ink.
  reading.unread = StoppedBy(screen.stopped);
  if (reading.unread == Unread::Read) {
    reading.unread = Outcome(reading, surface, {0, 0, surface.ScaleWidth() - 1, surface.ScaleHeight() - 1});
  }
  return reading;
}

}  // namespace vireon::reading
