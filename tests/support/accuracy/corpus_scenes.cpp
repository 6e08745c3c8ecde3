#include "tests/support/accuracy/corpus_scenes.h"

#include <algorithm>
#include <array>

#include "tests/support/draw_scene.h"
#include "tests/support/render_text.h"

namespace vireon::testing {
namespace {

constexpr int kLineFeed = 18;
constexpr int kPadding = 6;

struct Palette {
  Color fill;
  Color fillBottom;
  Color border;
  Color ink;
  Color edge;     // the shaded font's second shade
  Color outline;  // and the shadow's colour
};

// Light text on dark boxes and dark text on light ones, as games pair them.
constexpr std::array<Palette, 5> kPalettes = {{
    {PackColor(24, 32, 104), PackColor(8, 8, 48), PackColor(232, 232, 248), PackColor(255, 255, 255), PackColor(160, 160, 184),
     PackColor(0, 0, 0)},
    {PackColor(248, 248, 240), PackColor(216, 216, 200), PackColor(64, 64, 80), PackColor(40, 40, 48), PackColor(144, 144, 144),
     PackColor(200, 200, 200)},
    {PackColor(16, 16, 16), PackColor(48, 48, 48), PackColor(200, 160, 64), PackColor(248, 224, 128), PackColor(168, 120, 40),
     PackColor(72, 40, 0)},
    {PackColor(232, 240, 255), PackColor(176, 200, 240), PackColor(32, 64, 144), PackColor(16, 48, 120), PackColor(120, 144, 200),
     PackColor(255, 255, 255)},
    {PackColor(64, 24, 24), PackColor(24, 8, 8), PackColor(248, 200, 200), PackColor(255, 240, 200), PackColor(184, 160, 120),
     PackColor(32, 0, 0)},
}};

Color Blend(Color under, Color over, double alpha) {
  auto channel = [&](int shift) {
    return static_cast<int>((under >> shift & 0xFF) * (1 - alpha) + (over >> shift & 0xFF) * alpha + 0.5);
  };
  return PackColor(channel(0), channel(8), channel(16));
}

void DrawScenery(CorpusRandom& random, Picture& screen) {
  switch (random.Below(3)) {
    case 0:
      DrawSky(screen, {0, 0, kScreenWidth, kScreenHeight / 2});
      DrawGround(screen, {0, kScreenHeight / 2, kScreenWidth, kScreenHeight / 2}, static_cast<unsigned>(random.Next()));
      break;
    case 1: DrawTiles(screen, {0, 0, kScreenWidth, kScreenHeight}); break;
    default:
      FillDiagonalGradient(screen, PackColor(random.Below(256), random.Below(256), random.Below(256)),
                           PackColor(random.Below(256), random.Below(256), random.Below(256)));
      break;
  }
  for (int n = random.Below(4); n > 0; --n) {
    DrawSprite(screen, {random.Below(kScreenWidth - 24), random.Below(kScreenHeight - 32), random.Between(8, 24), random.Between(8, 32)},
               PackColor(random.Below(256), random.Below(256), random.Below(256)));
  }
}

}  // namespace

CorpusScene DrawCorpusScene(CorpusRandom& random, const CorpusFont& font, TextScript script) {
  CorpusScene scene;
  scene.screen = Picture(kScreenWidth, kScreenHeight);
  DrawScenery(random, scene.screen);
  const Palette& palette = kPalettes[static_cast<std::size_t>(random.Below(static_cast<int>(kPalettes.size())))];
  scene.backdrop = static_cast<Backdrop>(random.Below(5));
  scene.effect = scene.backdrop == Backdrop::OverScenery ? (random.Chance(0.5) ? InkEffect::Outline : InkEffect::DropShadow)
                                                           : static_cast<InkEffect>(random.Below(3));
  const int lineCount = random.Between(1, 3);
  const int boxWidth = kScreenWidth - 8;
  scene.lines = MakeLines(random, font, script, lineCount, boxWidth - 2 * kPadding - 2);
  const int textHeight = lineCount * kLineFeed;
  int textWidth = 0;
  for (const auto& line : scene.lines) textWidth = std::max(textWidth, TextWidth(font, line));

  const Area box{4, random.Between(4, kScreenHeight - textHeight - 2 * kPadding - 4), boxWidth, textHeight + 2 * kPadding};
  const BoxColors colors{palette.fill, palette.fillBottom, palette.border};
  switch (scene.backdrop) {
    case Backdrop::FlatBox: DrawBox(scene.screen, box, FrameStyle::Flat, colors); break;
    case Backdrop::GradientBox: DrawBox(scene.screen, box, FrameStyle::Gradient, colors); break;
    case Backdrop::DoubleLineBox: DrawBox(scene.screen, box, FrameStyle::DoubleLine, colors); break;
    case Backdrop::TranslucentBox:
      for (int y = box.y; y < box.y + box.height; ++y) {
        for (int x = box.x; x < box.x + box.width; ++x) scene.screen.Set(x, y, Blend(scene.screen.At(x, y), palette.fill, 0.7));
      }
      break;
    case Backdrop::OverScenery: break;
  }

  const int textX = box.x + kPadding + random.Below(std::max(1, box.width - 2 * kPadding - textWidth));
  const int textY = box.y + kPadding;
  std::u16string text;
  for (const auto& line : scene.lines) text += line + u"\n";
  TextStyle style;
  style.rule = font.rule;
  style.lineFeed = kLineFeed;
  if (scene.effect == InkEffect::Outline) {
    TextStyle outline = style;
    outline.shades.assign(static_cast<std::size_t>(font.shadeCount), palette.outline);
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx != 0 || dy != 0) RenderText(scene.screen, font.index->Font(), text, textX + dx, textY + dy, outline);
      }
    }
  } else if (scene.effect == InkEffect::DropShadow) {
    style.shadow = palette.outline;
  }
  style.shades = font.shadeCount == 3 ? std::vector<Color>{0, palette.ink, palette.edge} : std::vector<Color>{0, palette.ink};
  RenderText(scene.screen, font.index->Font(), text, textX, textY, style);

  const int margin = random.Below(4);
  scene.selection = {std::max(0, textX - margin), std::max(0, textY - margin), std::min(kScreenWidth - 1, textX + textWidth + margin),
                     std::min(kScreenHeight - 1, textY + textHeight - 2 + margin)};
  return scene;
}

}  // namespace vireon::testing
