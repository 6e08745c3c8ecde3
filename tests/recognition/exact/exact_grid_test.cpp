#include <gtest/gtest.h>

#include <cmath>

#include "recognition/exact/exact_grid.h"
#include "recognition/exact/exact_ink.h"
#include "tests/support/scale_picture.h"

namespace vireon::exact {
namespace {

// A small picture with colour changes at odd places, as text at one pixel per pixel has.
Picture Scene() {
  Picture picture(23, 17, 0x808080);
  const int marks[][2] = {{3, 3}, {4, 3}, {5, 4}, {9, 7}, {10, 9}, {12, 9}, {15, 12}, {16, 12}, {16, 13}, {7, 10}};
  for (const auto& m : marks) picture.Set(m[0], m[1], 0x102030);
  picture.Set(11, 5, 0x405060);
  return picture;
}

Picture Enlarge(const Picture& picture, int factor) {
  Picture large(picture.width * factor, picture.height * factor);
  for (int y = 0; y < large.height; ++y) {
    for (int x = 0; x < large.width; ++x) large.Set(x, y, picture.At(x / factor, y / factor));
  }
  return large;
}

TEST(MakeGrid, UndoesExactEnlargementsWhereverTheSelectionCutsTheBlocks) {
  const Picture scene = Scene();
  for (int factor : {2, 3, 4}) {
    for (int cut = 0; cut < factor; ++cut) {
      SCOPED_TRACE(::testing::Message() << factor << "x, cut " << cut);
      const Picture picture = Enlarge(scene, factor);
      const PixelRect rect{2 * factor + cut, factor + cut, 20 * factor + cut, 15 * factor - 1};
      const SelectionGrid grid = MakeGrid(ReadSelection(picture, rect), 0);
      ASSERT_EQ(grid.scale, factor);
      EXPECT_EQ(grid.columnStart.front(), rect.left);
      EXPECT_EQ(grid.width, 19);
      EXPECT_EQ(grid.height, 14);
      // Each cell holds the colour of its block, and each block starts on the picture's grid.
      for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
          ASSERT_EQ(grid.At(x, y), picture.At(grid.columnStart[x], grid.rowStart[y]));
          if (x > 0) {
            ASSERT_EQ(grid.columnStart[x] % factor, 0);
          }
        }
      }
    }
  }
}

// A denser scene, as a line of text gives: colour changes at many places on both axes.
Picture Speckled(int width = 40, int height = 24) {
  Picture picture(width, height, 0xC0C0C0);
  unsigned state = 7;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      state = state * 1103515245u + 12345u;
      if ((state >> 16) % 3 == 0) picture.Set(x, y, (state >> 20) % 2 ? 0x202020 : 0x3050A0);
    }
  }
  return picture;
}

// Nearest-neighbour enlargement by any factor, as image scalers map pixel centres.
Picture EnlargeBy(const Picture& picture, double factor) {
  Picture large(static_cast<int>(std::lround(picture.width * factor)), static_cast<int>(std::lround(picture.height * factor)));
  for (int y = 0; y < large.height; ++y) {
    for (int x = 0; x < large.width; ++x) large.Set(x, y, picture.At(static_cast<int>((x + 0.5) / factor), static_cast<int>((y + 0.5) / factor)));
  }
  return large;
}

// The grid holds the scene's pixels cell for pixel, from the scene pixel under the
// selection's first picture pixel to the last one.
void ExpectScene(const SelectionGrid& grid, const Picture& scene, int first) {
  ASSERT_EQ(grid.width, scene.width - first);
  ASSERT_EQ(grid.height, scene.height - first);
  for (int y = 0; y < grid.height; ++y) {
    for (int x = 0; x < grid.width; ++x) ASSERT_EQ(grid.At(x, y), scene.At(x + first, y + first)) << x << ", " << y;
  }
}

TEST(MakeGrid, UndoesEnlargementsByFactorsThatAreNotWhole) {
  const Picture scene = Speckled();
  for (double factor : {1.5, 2.37, 2.5, 3.68, 4.41}) {
    for (int cut : {0, 1, 2}) {
      SCOPED_TRACE(::testing::Message() << factor << "x, cut " << cut);
      const Picture picture = EnlargeBy(scene, factor);
      const SelectionGrid grid = MakeGrid(ReadSelection(picture, PixelRect{cut, cut, picture.width - 1, picture.height - 1}), 0);
      EXPECT_EQ(grid.scale, static_cast<int>(std::lround(factor)));
      EXPECT_EQ(grid.columnStart.front(), cut);
      ExpectScene(grid, scene, static_cast<int>((cut + 0.5) / factor));
    }
  }
}

// Just above 1x nothing tells an enlargement from the picture by the width of its game
// pixels; one picture pixel in every few tens repeats the one before it, at a regular
// spacing. The repeats are taken out, wherever the selection starts; a picture that is not
// enlarged keeps every pixel.
TEST(MakeNearOneGrid, UndoesEnlargementsJustAboveOne) {
  const Picture scene = Speckled(240, 128);
  EXPECT_FALSE(MakeNearOneGrid(ReadSelection(scene, PixelRect{0, 0, scene.width - 1, scene.height - 1})));
  for (double factor : {1.02, 1.034, 1.05, 1.08}) {
    for (int cut : {0, 1, 7}) {
      SCOPED_TRACE(::testing::Message() << factor << "x, cut " << cut);
      const Picture picture = EnlargeBy(scene, factor);
      const auto grid = MakeNearOneGrid(ReadSelection(picture, PixelRect{cut, cut, picture.width - 1, picture.height - 1}));
      ASSERT_TRUE(grid);
      EXPECT_EQ(grid->scale, 1);
      ExpectScene(*grid, scene, static_cast<int>((cut + 0.5) / factor));
    }
  }
}

// Scanlines and LCD grids darken one line of every enlarged pixel, the last or the first;
// the grid sees through them to the game's pixels, also where half the screen is black
// and its darkened lines cannot be told from the others.
TEST(MakeGrid, SeesThroughDarkenedScanlinesAndGridLines) {
  Picture scene = Speckled();
  for (int y = 0; y < scene.height / 2; ++y) {
    for (int x = 0; x < scene.width; ++x) {
      if (scene.At(x, y) == 0xC0C0C0) scene.Set(x, y, 0);
    }
  }
  for (int factor : {3, 4}) {
    for (bool grid : {false, true}) {
      for (int darkened : {0, factor - 1}) {
        SCOPED_TRACE(::testing::Message() << factor << "x, " << (grid ? "grid" : "scanlines") << ", line " << darkened);
        Picture picture = Enlarge(scene, factor);
        for (int y = 0; y < picture.height; ++y) {
          for (int x = 0; x < picture.width; ++x) {
            if (y % factor != darkened && !(grid && x % factor == darkened)) continue;
            const Color c = picture.At(x, y);
            picture.Set(x, y, PackColor((c & 0xFF) * 7 / 10, ((c >> 8) & 0xFF) * 7 / 10, ((c >> 16) & 0xFF) * 7 / 10));
          }
        }
        const SelectionGrid cells = MakeGrid(ReadSelection(picture, PixelRect{0, 0, picture.width - 1, picture.height - 1}), 0);
        EXPECT_EQ(cells.scale, factor);
        ExpectScene(cells, scene, 0);
      }
    }
  }
}

// Scale2x rounds diagonal edges by giving a corner of a doubled pixel its neighbours'
// colour; each block still shows its own colour most.
TEST(MakeGrid, UndoesEdgeRoundingDoublers) {
  const Picture scene = Speckled();
  const Picture picture = testing::Scale2x(scene);
  for (int cut : {0, 1}) {
    SCOPED_TRACE(::testing::Message() << "cut " << cut);
    const SelectionGrid grid = MakeGrid(ReadSelection(picture, PixelRect{cut, cut, picture.width - 1, picture.height - 1}), 0);
    EXPECT_EQ(grid.scale, 2);
    ASSERT_EQ(grid.width, scene.width);
    // A block cut to one pixel column shows whatever that column holds.
    for (int y = 1; y < grid.height; ++y) {
      for (int x = 1; x < grid.width; ++x) ASSERT_EQ(grid.At(x, y), scene.At(x, y)) << x << ", " << y;
    }
  }
}

TEST(MakeGrid, KeepsPicturesThatAreNotEnlarged) {
  const Picture scene = Scene();
  const SelectionGrid grid = MakeGrid(ReadSelection(scene, PixelRect{0, 0, 22, 16}), 0);
  EXPECT_EQ(grid.scale, 1);
  EXPECT_EQ(grid.width, 23);
  // Colour changes at nearly every place leave no room for a factor that is not whole.
  const Picture speckled = Speckled();
  EXPECT_EQ(MakeGrid(ReadSelection(speckled, PixelRect{0, 0, 39, 23}), 0).width, 40);
  // A scale can be forced, and 1 keeps even an enlarged picture as it is.
  EXPECT_EQ(MakeGrid(ReadSelection(Enlarge(scene, 2), PixelRect{0, 0, 45, 33}), 1).scale, 1);
  EXPECT_EQ(MakeGrid(ReadSelection(Enlarge(scene, 2), PixelRect{0, 0, 45, 33}), 2).width, 23);
}

// Background colours lie on the border and, when the ring around the selection is in the
// picture, in that ring too: text that touches the border is still ink.
TEST(TakeCensus, BackgroundIsTheBorderConfirmedByTheRing) {
  Picture picture(12, 8, 0xFFFFFF);
  for (int x = 3; x < 9; ++x) picture.Set(x, 0, 0x000000);  // touches the picture's top edge
  picture.Set(5, 4, 0x0000FF);
  auto background = [&](PixelRect rect) {
    const ColorCensus census = TakeCensus(MakeGrid(ReadSelection(picture, rect), 0));
    std::vector<Color> colors;
    for (std::size_t id = 0; id < census.colors.size(); ++id) {
      if (census.background[id]) colors.push_back(census.colors[id]);
    }
    std::sort(colors.begin(), colors.end());
    return colors;
  };
  // The text touches the selection's border but does not go on into the ring around it.
  EXPECT_EQ(background(PixelRect{1, 0, 10, 6}), (std::vector<Color>{0xFFFFFF}));
  // Without a ring inside the picture, the border alone decides.
  EXPECT_EQ(background(PixelRect{0, 0, 11, 7}), (std::vector<Color>{0x000000, 0xFFFFFF}));
  // A selection beyond the picture takes the picture's edge as its border.
  EXPECT_EQ(background(PixelRect{-3, 2, 20, 20}), (std::vector<Color>{kOutside, 0xFFFFFF}));
}

TEST(CandidateInkSets, StartWithAllColoursThenSubsets) {
  ColorCensus census;
  census.colors = {0xFFFFFF, 1, 2, 3};
  census.counts = {100, 30, 20, 10};
  census.background = {true, false, false, false};
  const auto sets = CandidateInkSets(census);
  ASSERT_FALSE(sets.empty());
  EXPECT_EQ(sets.front(), (std::vector<int>{1, 2, 3}));
  EXPECT_NE(std::find(sets.begin(), sets.end(), std::vector<int>{1}), sets.end());
  EXPECT_NE(std::find(sets.begin(), sets.end(), std::vector<int>{2, 3}), sets.end());
  for (const auto& set : sets) EXPECT_EQ(std::count(set.begin(), set.end(), 0), 0);
}

}  // namespace
}  // namespace vireon::exact
