#include "transcript/text_block.h"

#include <algorithm>
#include <map>

namespace vireon::transcript {
namespace {

using exact::ExactCharacter;
using exact::PixelRect;

struct Line {
  PixelRect box;
  std::u16string text;
  bool hasGlyph = false;
};

constexpr PixelRect kNoBox{0, 0, -1, -1};

PixelRect InkBox(const ExactCharacter& character) {
  PixelRect box = kNoBox;
  for (const exact::InkPoint& point : character.ink) box = Union(box, PixelRect{point.x, point.y, point.x, point.y});
  return box;
}

std::vector<Line> LinesOf(const exact::ExactReading& reading) {
  std::map<int, Line> lines;
  for (const ExactCharacter& character : reading.characters) {
    Line& line = lines[character.line];
    line.text += character.text;
    if (character.kind == ExactCharacter::Kind::Glyph && !character.placeholder) line.hasGlyph = true;
    line.box = Union(line.box, InkBox(character));
  }
  std::vector<Line> kept;
  for (auto& [number, line] : lines) {
    while (!line.text.empty() && line.text.back() == u' ') line.text.pop_back();
    if (line.hasGlyph && !line.box.Empty()) kept.push_back(std::move(line));
  }
  return kept;
}

bool SharesColumns(const PixelRect& a, const PixelRect& b) { return a.left <= b.right && b.left <= a.right; }

bool Follows(const PixelRect& block, const PixelRect& previousLine, const PixelRect& line) {
  return line.top - previousLine.bottom - 1 <= previousLine.Height() && SharesColumns(block, line);
}

}  // namespace

bool Overlaps(const PixelRect& a, const PixelRect& b) {
  return !a.Empty() && !b.Empty() && a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return PixelRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

std::vector<TextBlock> BlocksOf(const exact::ExactReading& reading) {
  std::vector<TextBlock> blocks;
  PixelRect previousLine = kNoBox;
  for (const Line& line : LinesOf(reading)) {
    if (!blocks.empty() && Follows(blocks.back().box, previousLine, line.box)) {
      blocks.back().text += u'\n';
      blocks.back().text += line.text;
      blocks.back().box = Union(blocks.back().box, line.box);
    } else {
      blocks.push_back(TextBlock{line.box, line.text});
    }
    previousLine = line.box;
  }
  return blocks;
}

}  // namespace vireon::transcript
