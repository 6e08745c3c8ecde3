#pragma once

#include "platform/picture_surface.h"

namespace vireon::testing {

// Game scenery and text boxes drawn in code, for pictures where text is not alone.

struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// How a text box is framed:
//   Flat        a one-pixel border around a flat fill
//   Gradient    a border of three rings in three shades, the fill a vertical gradient
//   DoubleLine  two one-pixel borders with a gap of fill between them
enum class FrameStyle { Flat, Gradient, DoubleLine };

struct BoxColors {
  Color fill = PackColor(24, 32, 104);
  Color fillBottom = PackColor(8, 8, 48);  // where the fill is a gradient
  Color border = PackColor(232, 232, 248);
};

// Draws the box over `area`, its border included.
void DrawBox(Picture& picture, const Area& area, FrameStyle frame, const BoxColors& colors);

// A sky: a vertical gradient from light at the top to deep blue at the bottom of `area`.
void DrawSky(Picture& picture, const Area& area);

// Textured ground: three greens and a brown scattered by a fixed sequence from `seed`.
void DrawGround(Picture& picture, const Area& area, unsigned seed);

// Tiles of 16 x 16 pixels: two stone shades in a checker, each tile with a dark mortar
// line on its top and left edges.
void DrawTiles(Picture& picture, const Area& area);

// A sprite drawn as a filled rectangle.
void DrawSprite(Picture& picture, const Area& area, Color color);

}  // namespace vireon::testing
