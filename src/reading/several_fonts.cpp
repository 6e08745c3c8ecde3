#include "reading/several_fonts.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "reading/font_choice.h"
#include "reading/reading_service.h"

namespace vireon::reading {
namespace {

bool Stopped(Unread unread) { return unread == Unread::TimeBudget || unread == Unread::MemoryBudget; }

// One font's whole reading, with the marks of each of its blocks.
struct SplitReading {
  FontReading read;
  std::vector<std::vector<Mark>> blockMarks;  // one list per block, in the blocks' order
};

// A block's box holds all of its ink, and the blocks of one reading never overlap, so a
// mark belongs to the block whose box holds it.
std::vector<std::vector<Mark>> MarksByBlock(const Reading& reading) {
  const std::vector<ReadBlock>& blocks = *reading.blocks;
  std::vector<std::vector<Mark>> marks(blocks.size());
  for (const Mark& mark : reading.marks) {
    const auto holder = std::find_if(blocks.begin(), blocks.end(),
                                     [&](const ReadBlock& block) { return block.box.Contains(mark.x, mark.y); });
    if (holder != blocks.end()) marks[static_cast<std::size_t>(holder - blocks.begin())].push_back(mark);
  }
  return marks;
}

struct Candidate {
  std::size_t reading = 0;  // index into the font readings
  std::size_t block = 0;
  FontScore score;
};

// Blocks whose rows overlap stand side by side and are read left to right: the order the
// exact engine gives a picture's blocks in.
void SortForReading(std::vector<Candidate>& kept, const std::vector<SplitReading>& readings) {
  const auto box = [&](const Candidate& candidate) -> const PixelRect& {
    return (*readings[candidate.reading].read.reading.blocks)[candidate.block].box;
  };
  std::sort(kept.begin(), kept.end(), [&](const Candidate& a, const Candidate& b) { return box(a).top < box(b).top; });
  for (std::size_t start = 0; start < kept.size();) {
    std::size_t end = start + 1;
    int bottom = box(kept[start]).bottom;
    while (end < kept.size() && box(kept[end]).top <= bottom) bottom = std::max(bottom, box(kept[end++]).bottom);
    std::sort(kept.begin() + static_cast<std::ptrdiff_t>(start), kept.begin() + static_cast<std::ptrdiff_t>(end),
              [&](const Candidate& a, const Candidate& b) { return box(a).left < box(b).left; });
    start = end;
  }
}

// The blocks to keep: the better explained first, each unless it overlaps one kept before.
std::vector<Candidate> KeptBlocks(const std::vector<SplitReading>& readings) {
  std::vector<Candidate> candidates;
  for (std::size_t r = 0; r < readings.size(); ++r) {
    for (std::size_t b = 0; b < readings[r].blockMarks.size(); ++b) {
      // Every block a font found is text to that font; the fonts only compete for it.
      candidates.push_back(Candidate{r, b, ScoreOf(readings[r].blockMarks[b])});
    }
  }
  // Stable: on equal scores the earlier font keeps its place, as in a choice of one font.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return ExplainsBetter(a.score, b.score); });
  std::vector<Candidate> kept;
  for (const Candidate& candidate : candidates) {
    const PixelRect& box = (*readings[candidate.reading].read.reading.blocks)[candidate.block].box;
    const bool free = std::none_of(kept.begin(), kept.end(), [&](const Candidate& other) {
      return (*readings[other.reading].read.reading.blocks)[other.block].box.Overlaps(box);
    });
    if (free) kept.push_back(candidate);
  }
  SortForReading(kept, readings);
  return kept;
}

// Why the fonts together read nothing, or were stopped: a stop by any font's budget first,
// then unexplained ink that some font saw, else no ink.
Unread OutcomeOf(const std::vector<SplitReading>& readings, bool readSome) {
  for (const SplitReading& one : readings) {
    if (Stopped(one.read.reading.unread)) return one.read.reading.unread;
  }
  if (readSome) return Unread::Read;
  const bool unexplained = std::any_of(readings.begin(), readings.end(), [](const SplitReading& one) {
    return one.read.reading.unread == Unread::InkNotExplained;
  });
  return unexplained ? Unread::InkNotExplained : Unread::NoInk;
}

}  // namespace

Reading CombineFontReadings(std::vector<FontReading> fontReadings) {
  Reading whole;
  whole.engine = Engine::Exact;
  std::vector<SplitReading> readings;
  for (FontReading& read : fontReadings) {
    if (!read.reading.blocks) continue;
    std::vector<std::vector<Mark>> marks = MarksByBlock(read.reading);
    readings.push_back(SplitReading{std::move(read), std::move(marks)});
  }
  if (readings.empty()) return whole;
  whole.rectangle = readings.front().read.reading.rectangle;
  whole.status = ReadStatus::Read;
  whole.blocks.emplace();

  const std::vector<Candidate> kept = KeptBlocks(readings);
  // The enlargement is that of the font whose kept blocks explain the most ink.
  std::vector<std::size_t> keptInk(readings.size(), 0);
  int linesBefore = 0;
  for (const Candidate& candidate : kept) {
    const SplitReading& source = readings[candidate.reading];
    ReadBlock block = (*source.read.reading.blocks)[candidate.block];
    block.font = source.read.font;
    // Blocks are told apart by an empty line, as in one font's reading.
    if (!whole.blocks->empty()) whole.textLines.emplace_back();
    whole.textLines.insert(whole.textLines.end(), block.lines.begin(), block.lines.end());
    for (ReadCharacter character : block.characters) {
      character.line += linesBefore;
      whole.characters.push_back(std::move(character));
    }
    linesBefore += static_cast<int>(block.lines.size());
    const std::vector<Mark>& marks = source.blockMarks[candidate.block];
    whole.marks.insert(whole.marks.end(), marks.begin(), marks.end());
    keptInk[candidate.reading] += candidate.score.explainedInk;
    whole.blocks->push_back(std::move(block));
  }
  const auto most = std::max_element(keptInk.begin(), keptInk.end());
  whole.scale = readings[static_cast<std::size_t>(most - keptInk.begin())].read.reading.scale;
  whole.lines = ReadLinesOf(whole.characters);
  whole.unread = OutcomeOf(readings, !kept.empty());
  return whole;
}

Reading ReadWithFonts(std::span<const ReadingFont> fonts, const Picture& picture) {
  std::vector<FontReading> readings;
  for (const ReadingFont& font : fonts) {
    if (!font.exact) continue;
    ReadingService one;
    one.UseFont(ExactSideOf(font));
    readings.push_back(FontReading{font.path, one.ReadFrame(picture, std::nullopt)});
  }
  Reading whole = CombineFontReadings(std::move(readings));
  whole.rectangle = PixelRect::Sized(0, 0, picture.width, picture.height);
  return whole;
}

Reading ReadWithFonts(std::span<const ReadingFont> fonts, PictureSurface& surface, const SelectionDrag& selection) {
  std::optional<Reading> best;
  FontScore bestScore;
  const ReadingFont* bestFont = nullptr;
  std::optional<Unread> stop;
  for (const ReadingFont& font : fonts) {
    if (!font.exact) continue;
    ReadingService one;
    one.UseFont(ExactSideOf(font));
    Reading read = one.Read(surface, ReadRequest{Engine::Exact, selection});
    if (Stopped(read.unread) && !stop) stop = read.unread;
    const FontScore score = ScoreOf(read.marks);
    if (!best || ExplainsBetter(score, bestScore)) {
      best = std::move(read);
      bestScore = score;
      bestFont = &font;
    }
  }
  if (!best) {
    // No font to read with: what a service without one gives.
    surface.Clear();
    Reading none;
    none.engine = Engine::Exact;
    none.rectangle = OrderRectangle(selection.anchorX, selection.anchorY, selection.cornerX, selection.cornerY);
    return none;
  }
  if (!best->characters.empty()) best->font = bestFont->path;
  if (stop) best->unread = *stop;
  return std::move(*best);
}

}  // namespace vireon::reading
