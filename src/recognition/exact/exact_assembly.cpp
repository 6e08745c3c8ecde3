#include "recognition/exact/exact_assembly.h"

#include <algorithm>
#include <map>
#include <optional>

#include "recognition/exact/exact_code_text.h"
#include "recognition/exact/exact_script.h"

namespace vireon::exact {
namespace {

// Maps grid cells back to the picture, also for cells just beyond the grid.
class PictureMap {
 public:
  explicit PictureMap(const SelectionGrid& grid) : grid_(grid) {}

  int X(int column) const { return Along(column, grid_.columnStart, grid_.columnWidth); }
  int Y(int row) const { return Along(row, grid_.rowStart, grid_.rowHeight); }

  void AddInk(int column, int row, std::vector<InkPoint>& ink) const {
    if (column < 0 || row < 0 || column >= grid_.width || row >= grid_.height) return;
    const auto c = static_cast<std::size_t>(column), r = static_cast<std::size_t>(row);
    for (int y = grid_.rowStart[r]; y < grid_.rowStart[r] + grid_.rowHeight[r]; ++y) {
      for (int x = grid_.columnStart[c]; x < grid_.columnStart[c] + grid_.columnWidth[c]; ++x) ink.push_back({x, y});
    }
  }

 private:
  int Along(int cell, const std::vector<int>& start, const std::vector<int>& size) const {
    if (start.empty()) return cell * grid_.scale;
    if (cell < 0) return start.front() + cell * grid_.scale;
    if (cell >= static_cast<int>(start.size())) return start.back() + size.back() + (cell - static_cast<int>(start.size())) * grid_.scale;
    return start[static_cast<std::size_t>(cell)];
  }
  const SelectionGrid& grid_;
};

class Assembler {
 public:
  Assembler(const ExactFontIndex& index, const SelectionGrid& grid, const LayoutRule& rule, const ExactOptions& options, ExactReading& out)
      : index_(index), font_(index.Font()), grid_(grid), map_(grid), rule_(rule), options_(options), out_(out) {
    const GlyphMetrics space = index.SpaceGlyph() ? index.Shape(*index.SpaceGlyph()).metrics : font_.defaultMetrics;
    spaceStep_ = rule.kind != LayoutKind::None ? rule.spaceStep : std::max(1, space.advance);
  }

  void Run(const RegionReading& region) {
    LearnShades(region);
    for (std::size_t n = 0; n < region.lines.size(); ++n) Line(region.lines[n], static_cast<int>(n));
    out_.lines = static_cast<int>(region.lines.size());
  }

 private:
  struct ScriptContext {
    Script before = Script::Common;
    Script after = Script::Common;
  };

  struct Piece {
    bool glyph = false;
    int x = 0, end = 0;  // grid columns
    std::uint32_t member = 0;
    PlacedGlyph placed;
    ExactCharacter character;
  };

  // The item as the member's own class covers it: a look-alike may start or end a column
  // away from the glyph the picture favoured.
  static LineItem::LookAlike Span(const LineItem& item, int classId) {
    for (const auto& lookAlike : item.lookAlikes) {
      if (lookAlike.classId == classId) return lookAlike;
    }
    return {item.classId, item.x, item.width};
  }

  LineItem::LookAlike Span(const LineItem& item, std::uint32_t member) const { return Span(item, index_.Shape(member).classId); }

  PlacedGlyph Placed(const LineItem& item, std::uint32_t member) const {
    const GlyphShape& shape = index_.Shape(member);
    const LineItem::LookAlike span = Span(item, member);
    return {span.x, span.width, shape.firstInkColumn, shape.metrics};
  }

  // The picture colour that stands for each pixel value, learnt from glyphs that have no
  // look-alike: 2-bit and 4-bit fonts draw their shades in colours of their own.
  void LearnShades(const RegionReading& region) {
    if (font_.bitsPerPixel == 1) return;
    std::map<std::uint8_t, std::map<Color, int>> seen;
    for (const auto& line : region.lines) {
      for (const auto& item : line.items) {
        if (item.kind != LineItem::Kind::Glyph) continue;
        const auto members = index_.Classes()[static_cast<std::size_t>(item.classId)].members;
        if (members.size() == 1 && item.lookAlikes.empty()) CountShades(line, item, members.front(), [&](std::uint8_t v, Color c) { ++seen[v][c]; });
      }
    }
    for (const auto& [value, colors] : seen) {
      shade_[value] = std::max_element(colors.begin(), colors.end(), [](const auto& l, const auto& r) { return l.second < r.second; })->first;
    }
  }

  template <typename Visit>
  void CountShades(const LineReading& line, const LineItem& item, std::uint32_t member, Visit visit) const {
    const int cellX = Span(item, member).x - index_.Shape(member).firstInkColumn;
    for (int y = 0; y < font_.cellHeight; ++y) {
      for (int x = 0; x < font_.cellWidth; ++x) {
        const std::uint8_t value = font_.PixelAt(member, x, y);
        const int gx = cellX + x, gy = line.top + y;
        if (value != 0 && gx >= 0 && gy >= 0 && gx < grid_.width && gy < grid_.height) visit(value, grid_.At(gx, gy));
      }
    }
  }

  // Keeps the members with the highest score; the others drop out.
  template <typename Score>
  static void KeepBest(std::vector<std::uint32_t>& members, Score score) {
    if (members.size() < 2) return;
    std::vector<int> scores;
    for (auto m : members) scores.push_back(score(m));
    const int best = *std::max_element(scores.begin(), scores.end());
    std::vector<std::uint32_t> kept;
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (scores[i] == best) kept.push_back(members[i]);
    }
    members = std::move(kept);
  }

  std::uint32_t Choose(const LineReading& line, std::size_t i, const Piece* before, const ScriptContext& context) const {
    const LineItem& item = line.items[i];
    // The picture's own best glyphs come first, so that they win wherever nothing else
    // tells the look-alikes apart.
    std::vector<std::uint32_t> members = Candidates(item);
    const LineItem* after = i + 1 < line.items.size() && line.items[i + 1].kind == LineItem::Kind::Glyph ? &line.items[i + 1] : nullptr;
    if (rule_.kind != LayoutKind::None) {
      KeepBest(members, [&](std::uint32_t m) {
        int fits = 0;
        const PlacedGlyph self = Placed(item, m);
        if (before && before->glyph && before->end >= item.x - 1 && SpacesBetween(rule_, before->placed, self)) ++fits;
        if (after) {
          for (auto next : index_.Classes()[static_cast<std::size_t>(after->classId)].members) {
            if (SpacesBetween(rule_, self, Placed(*after, next))) {
              ++fits;
              break;
            }
          }
        }
        return fits;
      });
    }
    if (!shade_.empty()) {
      KeepBest(members, [&](std::uint32_t m) {
        int agree = 0;
        CountShades(line, item, m, [&](std::uint8_t v, Color c) {
          const auto found = shade_.find(v);
          agree += found != shade_.end() && found->second == c ? 1 : 0;
        });
        return agree;
      });
    }
    // Marks common to all scripts (digits, punctuation) fit any neighbours, so '!' stays
    // '!' beside Latin letters although a Latin letter draws the same.
    KeepBest(members, [&](std::uint32_t m) {
      const Script script = ScriptOf(MemberText(m));
      auto fits = [&](Script side) { return side == Script::Common || script == Script::Common || script == side ? 1 : 0; };
      return fits(context.before) + fits(context.after);
    });
    // Among those that fit, the everyday character beats the symbol or rare letter drawn the
    // same (Greek mu over the micro sign, the ideographic full stop over the ring operator),
    // and then the one of the neighbours' own script beats one common to all.
    KeepBest(members, [&](std::uint32_t m) { return -static_cast<int>(CommonnessOf(MemberText(m))); });
    KeepBest(members, [&](std::uint32_t m) {
      const Script script = ScriptOf(MemberText(m));
      return (script != Script::Common && script == context.before ? 1 : 0) + (script != Script::Common && script == context.after ? 1 : 0);
    });
    KeepBest(members, [&](std::uint32_t m) { return font_.glyphs[m].codeCount == 0 ? 0 : 1; });
    return members.front();
  }

  // The glyphs an item may stand for: the members of its class and of its look-alikes.
  std::vector<std::uint32_t> Candidates(const LineItem& item) const {
    std::vector<std::uint32_t> members;
    auto add = [&](int classId) {
      const auto classMembers = index_.Classes()[static_cast<std::size_t>(classId)].members;
      members.insert(members.end(), classMembers.begin(), classMembers.end());
    };
    add(item.classId);
    for (const auto& lookAlike : item.lookAlikes) add(lookAlike.classId);
    return members;
  }

  std::u16string MemberText(std::uint32_t member) const {
    const auto codes = font_.CodesOf(member);
    return codes.empty() ? std::u16string() : CodeText(font_.encoding, codes.front());
  }

  // The script of a glyph item when every glyph with its ink shares one named script.
  Script ItemScript(const LineItem& item) const {
    if (item.kind != LineItem::Kind::Glyph) return Script::Common;
    std::optional<Script> shared;
    for (std::uint32_t member : Candidates(item)) {
      const Script script = ScriptOf(MemberText(member));
      if (shared && *shared != script) return Script::Common;
      shared = script;
    }
    // A letter of a script the engine does not name sets no context: a rare glyph read in
    // a word must not draw its neighbours into rare scripts too.
    return shared == Script::Other ? Script::Common : shared.value_or(Script::Common);
  }

  // The scripts of the nearest characters on either side that have one for certain. A word
  // speaks for itself first: where the characters of the item's own word (no space-wide
  // gap between them) have a certain script, the neighbouring words do not count, so "ρ"
  // in a Cyrillic word next to a Latin one stays Cyrillic. Otherwise the nearest certain
  // script on either side counts, and where one side has none, the commonest certain
  // script of the line stands in for it.
  ScriptContext ContextOf(const LineReading& line, std::size_t i, Script lineScript) const {
    ScriptContext context;
    for (std::size_t j = i; j > 0 && context.before == Script::Common; --j) {
      const LineItem& left = line.items[j - 1];
      if (line.items[j].x - (left.x + left.width) >= spaceStep_) break;
      context.before = ItemScript(left);
    }
    for (std::size_t j = i + 1; j < line.items.size() && context.after == Script::Common; ++j) {
      const LineItem& right = line.items[j];
      if (right.x - (line.items[j - 1].x + line.items[j - 1].width) >= spaceStep_) break;
      context.after = ItemScript(right);
    }
    if (context.before != Script::Common || context.after != Script::Common) {
      if (context.before == Script::Common) context.before = context.after;
      if (context.after == Script::Common) context.after = context.before;
      return context;
    }
    for (std::size_t j = i; j-- > 0 && context.before == Script::Common;) context.before = ItemScript(line.items[j]);
    for (std::size_t j = i + 1; j < line.items.size() && context.after == Script::Common; ++j) context.after = ItemScript(line.items[j]);
    if (context.before == Script::Common) context.before = lineScript;
    if (context.after == Script::Common) context.after = lineScript;
    return context;
  }

  Script LineScript(const LineReading& line) const {
    std::map<Script, int> count;
    for (const auto& item : line.items) {
      const Script script = ItemScript(item);
      if (script != Script::Common) ++count[script];
    }
    if (count.empty()) return Script::Common;
    return std::max_element(count.begin(), count.end(), [](const auto& l, const auto& r) { return l.second < r.second; })->first;
  }

  Piece GlyphPiece(const LineReading& line, const LineItem& item, std::uint32_t member, int lineNumber) const {
    const LineItem::LookAlike span = Span(item, member);
    Piece piece{true, span.x, span.x + span.width, member, Placed(item, member), {}};
    ExactCharacter& c = piece.character;
    c.glyph = static_cast<int>(member);
    c.x = map_.X(piece.placed.CellX());
    c.y = map_.Y(line.top);
    c.line = lineNumber;
    const auto codes = font_.CodesOf(member);
    if (!codes.empty()) {
      c.code = codes.front();
      c.text = CodeText(font_.encoding, c.code);
    }
    if (c.text.empty()) {
      c.text = options_.placeholder;
      c.placeholder = true;
    }
    for (auto other : Candidates(item)) {
      if (other != member) c.alternatives.push_back(other);
    }
    // The ink marked is that of the glyph chosen, which a look-alike may differ from.
    const auto columns = index_.Classes()[static_cast<std::size_t>(span.classId)].columns;
    for (int j = 0; j < span.width; ++j) {
      for (int r = 0; r < font_.cellHeight; ++r) {
        if (columns[static_cast<std::size_t>(j)] >> r & 1) map_.AddInk(span.x + j, line.top + r, c.ink);
      }
    }
    return piece;
  }

  Piece PlaceholderPiece(const LineReading& line, int from, int to, int lineNumber) const {
    Piece piece{false, from, to, 0, {}, {}};
    ExactCharacter& c = piece.character;
    c.kind = ExactCharacter::Kind::Placeholder;
    c.text = options_.placeholder;
    c.placeholder = true;
    c.x = map_.X(from);
    c.y = map_.Y(line.top);
    c.line = lineNumber;
    for (int x = from; x < to; ++x) {
      for (int r = 0; r < font_.cellHeight; ++r) {
        if (line.columns[static_cast<std::size_t>(x)] >> r & 1) map_.AddInk(x, line.top + r, c.ink);
      }
    }
    return piece;
  }

  int SpacesBefore(const Piece& a, const Piece& b) const {
    if (a.glyph && b.glyph && rule_.kind != LayoutKind::None) {
      if (const auto spaces = SpacesBetween(rule_, a.placed, b.placed)) return *spaces;
    }
    return std::max(0, b.x - a.end) / spaceStep_;
  }

  void Line(const LineReading& line, int lineNumber) {
    const Script lineScript = LineScript(line);
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < line.items.size(); ++i) {
      const LineItem& item = line.items[i];
      if (item.kind == LineItem::Kind::Glyph) {
        const Piece* before = pieces.empty() ? nullptr : &pieces.back();
        pieces.push_back(GlyphPiece(line, item, Choose(line, i, before, ContextOf(line, i, lineScript)), lineNumber));
        continue;
      }
      // Unexplained runs closer together than a space are one unknown character.
      int end = item.x + item.width;
      while (i + 1 < line.items.size() && line.items[i + 1].kind == LineItem::Kind::Unexplained && line.items[i + 1].x - end < spaceStep_) {
        ++i;
        end = line.items[i].x + line.items[i].width;
      }
      pieces.push_back(PlaceholderPiece(line, item.x, end, lineNumber));
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) {
        const int spaces = SpacesBefore(pieces[i - 1], pieces[i]);
        for (int s = 0; s < spaces; ++s) AddSpace(pieces[i - 1].end + s * spaceStep_, line.top, lineNumber);
      }
      out_.text += pieces[i].character.text;
      out_.characters.push_back(std::move(pieces[i].character));
    }
    out_.text += options_.lineBreak;
  }

  void AddSpace(int column, int top, int lineNumber) {
    ExactCharacter c;
    c.kind = ExactCharacter::Kind::Space;
    c.code = u' ';
    c.text = u" ";
    if (index_.SpaceGlyph()) c.glyph = static_cast<int>(*index_.SpaceGlyph());
    c.x = map_.X(column);
    c.y = map_.Y(top);
    c.line = lineNumber;
    out_.text += c.text;
    out_.characters.push_back(std::move(c));
  }

  const ExactFontIndex& index_;
  const DecodedFont& font_;
  const SelectionGrid& grid_;
  PictureMap map_;
  const LayoutRule& rule_;
  const ExactOptions& options_;
  ExactReading& out_;
  int spaceStep_ = 1;
  std::map<std::uint8_t, Color> shade_;
};

}  // namespace

void AssembleReading(const ExactFontIndex& index, const SelectionGrid& grid, const RegionReading& region, const LayoutRule& rule,
                     const ExactOptions& options, ExactReading& reading) {
  Assembler(index, grid, rule, options, reading).Run(region);
}

}  // namespace vireon::exact
