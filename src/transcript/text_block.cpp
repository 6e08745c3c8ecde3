#include "transcript/text_block.h"

#include <algorithm>
#include <map>

namespace vireon::transcript {
namespace {

using reading::CharacterKind;
using reading::ReadCharacter;

struct Line {
  PixelRect box;
  std::u16string text;
  bool hasGlyph = false;
};

constexpr PixelRect kNoBox;

std::vector<Line> LinesOf(const std::vector<ReadCharacter>& characters) {
  std::map<int, Line> lines;
  for (const ReadCharacter& character : characters) {
    Line& line = lines[character.line];
    line.text += character.text;
    if (character.kind == CharacterKind::Glyph && !character.placeholder) line.hasGlyph = true;
    line.box = line.box.UnitedWith(character.ink);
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

std::vector<TextBlock> BlocksOf(const std::vector<ReadCharacter>& characters) {
  std::vector<TextBlock> blocks;
  PixelRect previousLine = kNoBox;
  for (const Line& line : LinesOf(characters)) {
    if (!blocks.empty() && Follows(blocks.back().box, previousLine, line.box)) {
      blocks.back().text += u'\n';
      blocks.back().text += line.text;
      blocks.back().box = blocks.back().box.UnitedWith(line.box);
    } else {
      blocks.push_back(TextBlock{line.box, line.text});
    }
    previousLine = line.box;
  }
  return blocks;
}

}  // namespace vireon::transcript
