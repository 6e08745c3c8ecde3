#include "tests/support/draw_scene.h"

#include <algorithm>

namespace vireon::testing {
namespace {

constexpr int kTileSize = 16;

void Put(Picture& picture, int x, int y, Color c) {
  if (picture.Contains(x, y)) picture.Set(x, y, c);
}

void Fill(Picture& picture, const Area& area, Color c) {
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) Put(picture, x, y, c);
  }
}

void Ring(Picture& picture, const Area& area, Color c) {
  for (int x = area.x; x < area.x + area.width; ++x) {
    Put(picture, x, area.y, c);
    Put(picture, x, area.y + area.height - 1, c);
  }
  for (int y = area.y; y < area.y + area.height; ++y) {
    Put(picture, area.x, y, c);
    Put(picture, area.x + area.width - 1, y, c);
  }
}

Area Inset(const Area& area, int by) { return {area.x + by, area.y + by, area.width - 2 * by, area.height - 2 * by}; }

Color Mix(Color from, Color to, int step, int steps) {
  if (steps <= 0) return from;
  auto channel = [&](int shift) {
    const int a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
    return a + (b - a) * step / steps;
  };
  return PackColor(channel(0), channel(8), channel(16));
}

void VerticalGradient(Picture& picture, const Area& area, Color top, Color bottom) {
  for (int y = 0; y < area.height; ++y) Fill(picture, {area.x, area.y + y, area.width, 1}, Mix(top, bottom, y, area.height - 1));
}

}  // namespace

void DrawBox(Picture& picture, const Area& area, FrameStyle frame, const BoxColors& colors) {
  switch (frame) {
    case FrameStyle::Flat:
      Fill(picture, area, colors.fill);
      Ring(picture, area, colors.border);
      break;
    case FrameStyle::Gradient:
      VerticalGradient(picture, area, colors.fill, colors.fillBottom);
      Ring(picture, area, Mix(colors.border, colors.fillBottom, 2, 3));
      Ring(picture, Inset(area, 1), colors.border);
      Ring(picture, Inset(area, 2), Mix(colors.border, colors.fillBottom, 1, 3));
      break;
    case FrameStyle::DoubleLine:
      Fill(picture, area, colors.fill);
      Ring(picture, area, colors.border);
      Ring(picture, Inset(area, 2), colors.border);
      break;
  }
}

void DrawSky(Picture& picture, const Area& area) { VerticalGradient(picture, area, PackColor(200, 228, 255), PackColor(40, 96, 200)); }

void DrawGround(Picture& picture, const Area& area, unsigned seed) {
  const Color palette[] = {PackColor(56, 120, 48), PackColor(64, 136, 56), PackColor(48, 104, 40), PackColor(112, 88, 48)};
  std::uint32_t state = seed * 2654435761u + 1;
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      Put(picture, x, y, palette[state % std::size(palette)]);
    }
  }
}

void DrawTiles(Picture& picture, const Area& area) {
  const Color stone[] = {PackColor(150, 140, 120), PackColor(134, 126, 108)};
  const Color mortar = PackColor(72, 64, 56);
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) {
      const int tx = (x - area.x) / kTileSize, ty = (y - area.y) / kTileSize;
      const bool edge = (x - area.x) % kTileSize == 0 || (y - area.y) % kTileSize == 0;
      Put(picture, x, y, edge ? mortar : stone[(tx + ty) % 2]);
    }
  }
}

void DrawSprite(Picture& picture, const Area& area, Color color) { Fill(picture, area, color); }

}  // namespace vireon::testing
