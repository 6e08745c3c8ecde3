// The exact font index against a plain reading of the same font: classes by their ink
// columns, and the trie walked along every class and along columns that lead nowhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "recognition/exact/exact_font_index.h"

namespace vireon {
namespace {

using exact::ColumnMask;

struct FontShape {
  const char* name;
  int cellWidth;
  int cellHeight;
  int glyphs;
};

void PrintTo(const FontShape& shape, std::ostream* out) { *out << shape.name; }

// Glyphs made of a few column shapes, so that many share their first columns and the
// trie branches at every depth; some glyphs are blank, some repeat others' ink shifted.
DecodedFont RandomFont(const FontShape& shape, std::mt19937& random) {
  DecodedFont font;
  font.name = "random.nftr";
  font.cellWidth = shape.cellWidth;
  font.cellHeight = shape.cellHeight;
  std::vector<ColumnMask> alphabet(4);
  for (ColumnMask& column : alphabet) column = (ColumnMask{random()} << 32 | random()) | 1;
  const ColumnMask rows = shape.cellHeight == 64 ? ~ColumnMask{0} : (ColumnMask{1} << shape.cellHeight) - 1;
  const auto cellPixels = static_cast<std::size_t>(shape.cellWidth * shape.cellHeight);
  std::vector<std::uint8_t>& cells = font.cellPixels.Own();
  cells.assign(cellPixels * static_cast<std::size_t>(shape.glyphs), 0);
  for (int g = 0; g < shape.glyphs; ++g) {
    DecodedGlyph glyph;
    std::uint8_t* pixels = cells.data() + static_cast<std::size_t>(g) * cellPixels;
    glyph.metrics = {static_cast<int>(random() % 2), shape.cellWidth, shape.cellWidth + static_cast<int>(random() % 2)};
    if (random() % 8 != 0) {
      const int first = static_cast<int>(random() % static_cast<unsigned>(shape.cellWidth));
      const int last = first + static_cast<int>(random() % static_cast<unsigned>(shape.cellWidth - first));
      for (int x = first; x <= last; ++x) {
        const ColumnMask column = alphabet[random() % alphabet.size()] & rows & ~(random() % 3 == 0 ? ColumnMask{1} : 0);
        for (int y = 0; y < shape.cellHeight; ++y) {
          if (column >> y & 1) pixels[y * shape.cellWidth + x] = static_cast<std::uint8_t>(1 + random() % 3);
        }
      }
    }
    font.glyphs.push_back(std::move(glyph));
  }
  return font;
}

// Ink columns of each glyph, from the first to the last column with ink.
std::vector<ColumnMask> InkColumns(const DecodedFont& font, std::size_t glyph) {
  std::vector<ColumnMask> columns(static_cast<std::size_t>(font.cellWidth), 0);
  for (int y = 0; y < font.cellHeight; ++y) {
    for (int x = 0; x < font.cellWidth; ++x) {
      if (font.PixelAt(glyph, x, y) != 0) columns[static_cast<std::size_t>(x)] |= ColumnMask{1} << y;
    }
  }
  const auto first = std::find_if(columns.begin(), columns.end(), [](ColumnMask c) { return c != 0; });
  const auto last = std::find_if(columns.rbegin(), columns.rend(), [](ColumnMask c) { return c != 0; }).base();
  return first < last ? std::vector<ColumnMask>(first, last) : std::vector<ColumnMask>{};
}

int Walk(const exact::ExactFontIndex& index, const std::vector<ColumnMask>& columns, std::size_t length) {
  int node = exact::ExactFontIndex::kRoot;
  for (std::size_t i = 0; i < length && node >= 0; ++i) node = index.Child(node, columns[i]);
  return node;
}

class ExactFontIndexTest : public ::testing::TestWithParam<FontShape> {};

TEST_P(ExactFontIndexTest, AgreesWithAPlainReadingOfTheFont) {
  std::mt19937 random(20261213);
  for (int round = 0; round < 20; ++round) {
    const DecodedFont font = RandomFont(GetParam(), random);
    const auto built = exact::ExactFontIndex::Build(font);
    ASSERT_TRUE(built.ok()) << built.error();
    const exact::ExactFontIndex& index = built.value();

    // Classes in order of their first glyph, members ascending.
    std::map<std::vector<ColumnMask>, int> classOf;
    std::vector<std::vector<ColumnMask>> classColumns;
    std::vector<std::vector<std::uint32_t>> members;
    for (std::uint32_t g = 0; g < font.glyphs.size(); ++g) {
      const auto ink = InkColumns(font, g);
      if (ink.empty()) {
        EXPECT_EQ(index.Shape(g).classId, -1);
        continue;
      }
      const auto [found, added] = classOf.try_emplace(ink, static_cast<int>(classColumns.size()));
      if (added) classColumns.push_back(ink), members.emplace_back();
      members[static_cast<std::size_t>(found->second)].push_back(g);
      EXPECT_EQ(index.Shape(g).classId, found->second);
    }
    ASSERT_EQ(index.Classes().size(), classColumns.size());
    for (std::size_t id = 0; id < classColumns.size(); ++id) {
      const exact::GlyphClass& glyphClass = index.Classes()[id];
      EXPECT_EQ(std::vector(glyphClass.columns.begin(), glyphClass.columns.end()), classColumns[id]);
      EXPECT_EQ(std::vector(glyphClass.members.begin(), glyphClass.members.end()), members[id]);
    }

    // Every prefix of every class is a node; the node holds the classes that end there
    // and, as ending children, the classes one column longer, in class order.
    for (const auto& columns : classColumns) {
      for (std::size_t length = 0; length <= columns.size(); ++length) {
        const std::vector<ColumnMask> prefix(columns.begin(), columns.begin() + static_cast<std::ptrdiff_t>(length));
        const int node = Walk(index, prefix, length);
        ASSERT_GE(node, 0);
        std::vector<int> expectedTerminals;
        std::vector<std::pair<ColumnMask, int>> expectedChildren;
        for (std::size_t id = 0; id < classColumns.size(); ++id) {
          const auto& other = classColumns[id];
          if (!std::equal(prefix.begin(), prefix.end(), other.begin(), other.begin() + static_cast<std::ptrdiff_t>(std::min(length, other.size())))) continue;
          if (other.size() == length) expectedTerminals.push_back(static_cast<int>(id));
          if (other.size() == length + 1) expectedChildren.emplace_back(other.back(), Walk(index, other, other.size()));
        }
        const auto terminals = index.Terminals(node);
        EXPECT_EQ(std::vector<int>(terminals.begin(), terminals.end()), expectedTerminals);
        std::vector<std::pair<ColumnMask, int>> children;
        for (const auto& ending : index.EndingChildren(node)) children.emplace_back(ending.column, ending.node);
        EXPECT_EQ(children, expectedChildren);
      }
      // A column no class continues with leads nowhere.
      EXPECT_EQ(index.Child(Walk(index, columns, columns.size()), ~ColumnMask{0} ^ 0x5A), -1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cells, ExactFontIndexTest,
                         ::testing::Values(FontShape{"Narrow", 3, 1, 40}, FontShape{"Unifont", 8, 16, 300},
                                           FontShape{"Kanji", 18, 19, 300}, FontShape{"Tallest", 12, 64, 200}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vireon
