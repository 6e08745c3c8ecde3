#include "tests/support/accuracy/desktop_corpus.h"

#include "tests/support/draw_scene.h"
#include "tests/support/render_text.h"

namespace vireon::testing {
namespace {

enum class Kind { Frame, WindowStacked, DesktopSideBySide, DesktopSmoothed, DesktopTurned, Scenery };

// A screen of scenery and sprites with no text, as games show between dialogues.
Picture SceneryScreen(CorpusRandom& random) {
  Picture screen(kScreenWidth, kScreenHeight);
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
  for (int n = random.Between(2, 6); n > 0; --n) {
    DrawSprite(screen, {random.Below(kScreenWidth - 24), random.Below(kScreenHeight - 32), random.Between(4, 24), random.Between(4, 32)},
               PackColor(random.Below(256), random.Below(256), random.Below(256)));
  }
  // Fence posts and rails: the thin strokes that bars and rules draw.
  const int fence = random.Between(20, kScreenHeight - 40);
  for (int x = random.Below(6); x < kScreenWidth; x += random.Between(5, 9)) DrawSprite(screen, {x, fence, 1, 24}, PackColor(90, 60, 30));
  DrawSprite(screen, {0, fence + 6, kScreenWidth, 1}, PackColor(90, 60, 30));
  return screen;
}

std::u16string Joined(const std::vector<std::u16string>& lines) {
  std::u16string text;
  for (const auto& line : lines) text += line + u"\n";
  return NormalisedText(text);
}

}  // namespace

const std::vector<WholeKind>& WholeKinds() {
  static const std::vector<WholeKind> kinds = {
      {"frame", "both screens as one 256 x 384 picture, crisp"},
      {"window-stacked", "the emulator's window alone, 2x nearest, stacked, gap 0-60"},
      {"desktop-side", "1920 x 1080 desktop, 2x nearest, side by side, gap 0-60, another program's window, text on the wallpaper"},
      {"desktop-smoothed", "1366 x 768 desktop, 1.5x bilinear, stacked, gap 0-40"},
      {"desktop-turned", "1920 x 1080 desktop, 2x nearest, turned a quarter either way, side by side, gap 0-60"},
      {"scenery", "1920 x 1080 desktop, 2x nearest, both screens scenery with no text"},
  };
  return kinds;
}

Result<WholeSample> MakeWholeSample(CorpusFonts& fonts, std::uint64_t seed, std::size_t kind, int number) {
  CorpusRandom random(seed * 2000003ULL + kind * 2003ULL + static_cast<std::uint64_t>(number));
  random.Next();
  WholeSample sample;
  sample.kind = kind;
  const auto& pairings = CorpusPairings();
  const std::size_t start = CorpusRandom(seed * 6007ULL + kind).Next() % pairings.size();
  sample.pairing = pairings[(start + static_cast<std::size_t>(number)) % pairings.size()];
  std::string error;
  sample.font = fonts.Get(sample.pairing.font, error);
  if (sample.font == nullptr) return Result<WholeSample>::Failure(error);

  const Kind which = static_cast<Kind>(kind);
  Picture first, second;
  if (which == Kind::Scenery) {
    first = SceneryScreen(random);
    second = SceneryScreen(random);
  } else {
    CorpusScene one = DrawCorpusScene(random, *sample.font, sample.pairing.script);
    CorpusScene two = DrawCorpusScene(random, *sample.font, sample.pairing.script);
    sample.expected = Joined(one.lines);
    const std::u16string more = Joined(two.lines);
    if (!more.empty()) sample.expected += (sample.expected.empty() ? u"" : u"\n") + more;
    first = std::move(one.screen);
    second = std::move(two.screen);
  }

  EmulatorLook look;
  look.seed = static_cast<unsigned>(random.Below(1000) + 1);
  look.gap = random.Between(0, 60);
  if (which == Kind::Frame) {
    sample.shot.picture = Picture(kScreenWidth, 2 * kScreenHeight);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        sample.shot.picture.Set(x, y, first.At(x, y));
        sample.shot.picture.Set(x, y + kScreenHeight, second.At(x, y));
      }
    }
    sample.shot.screens = {PixelRect{0, 0, kScreenWidth - 1, kScreenHeight - 1},
                           PixelRect{0, kScreenHeight, kScreenWidth - 1, 2 * kScreenHeight - 1}};
    sample.detail = "frame";
    return sample;
  }
  switch (which) {
    case Kind::WindowStacked: look.desktopWidth.reset(); break;
    case Kind::DesktopSideBySide:
      look.layout = ScreenLayout::SideBySide;
      look.otherWindow = true;
      look.wallpaperText = true;
      look.wallpaper = static_cast<Wallpaper>(random.Below(3));
      break;
    case Kind::DesktopSmoothed:
      look.scale = 1.5;
      look.kernel = ScaleKernel::Bilinear;
      look.gap = random.Between(0, 40);
      look.desktopWidth = 1366;
      look.desktopHeight = 768;
      break;
    case Kind::DesktopTurned:
      look.layout = ScreenLayout::SideBySide;
      look.turn = random.Chance(0.5) ? QuarterTurn::Clockwise : QuarterTurn::CounterClockwise;
      break;
    case Kind::Frame: break;
    case Kind::Scenery: look.otherWindow = true; break;
  }
  sample.shot = DrawDesktop(first, second, look, sample.font->index->Font());
  sample.detail = "gap " + std::to_string(look.gap) + ", scale " + std::to_string(look.scale) + ", seed " + std::to_string(look.seed);
  return sample;
}

}  // namespace vireon::testing
