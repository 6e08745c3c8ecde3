#include "recognition/exact/exact_screens.h"

#include <algorithm>
#include <cmath>

#include "recognition/exact/exact_ink_model.h"
#include "recognition/exact/exact_screen_restore.h"

namespace vireon::exact {
namespace {

// Enlargements this close to a whole number are whole: the box of a screen is found to
// within a pixel or two.
constexpr double kWholeScaleSlack = 0.02;
// Below this enlargement the mixes of a smoothed screen leave too little of each game
// pixel to give it back.
constexpr double kLeastRestoredScale = 1.05;

ScreenTurn Opposite(ScreenTurn turn) {
  switch (turn) {
    case ScreenTurn::Clockwise: return ScreenTurn::CounterClockwise;
    case ScreenTurn::CounterClockwise: return ScreenTurn::Clockwise;
    case ScreenTurn::None: break;
  }
  return ScreenTurn::None;
}

Picture Crop(const Picture& picture, const PixelRect& box) {
  Picture crop(box.Width(), box.Height());
  for (int y = 0; y < crop.height; ++y) {
    std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(box.top + y) * picture.width + box.left, crop.width,
                crop.pixels.begin() + static_cast<std::ptrdiff_t>(y) * crop.width);
  }
  return crop;
}

// Maps points of the upright screen back into the picture: the screen was shown turned
// `turn`, its box at `box`.
class ScreenMap {
 public:
  ScreenMap(const PixelRect& box, ScreenTurn turn) : box_(box), turn_(turn) {}

  InkPoint operator()(int x, int y) const {
    switch (turn_) {
      case ScreenTurn::Clockwise: return {box_.left + box_.Width() - 1 - y, box_.top + x};
      case ScreenTurn::CounterClockwise: return {box_.left + y, box_.top + box_.Height() - 1 - x};
      case ScreenTurn::None: break;
    }
    return {box_.left + x, box_.top + y};
  }

  PixelRect operator()(const PixelRect& rect) const {
    const InkPoint a = (*this)(rect.left, rect.top), b = (*this)(rect.right, rect.bottom);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }

 private:
  PixelRect box_;
  ScreenTurn turn_;
};

void MapBlock(const ScreenMap& map, ExactBlock& block) {
  block.box = map(block.box);
  for (ExactCharacter& character : block.reading.characters) {
    const InkPoint corner = map(character.x, character.y);
    character.x = corner.x;
    character.y = corner.y;
    for (InkPoint& point : character.ink) point = map(point.x, point.y);
  }
}

long long Net(const ExactScreen& screen) {
  long long net = 0;
  for (const ExactBlock& block : screen.blocks) net += static_cast<long long>(block.reading.explainedInk) - block.reading.unexplainedInk;
  return net;
}

// What a found screen is read from: the crop itself, or the game's own pixels given back
// from a smoothed enlargement, each standing for `across` x `down` picture pixels of the
// upright screen.
struct ScreenSource {
  Picture picture;
  ExactOptions options;
  double across = 1.0;
  double down = 1.0;
};

// A smoothed screen is read from the game's pixels its enlargement was made from, when
// those can be given back (RestoreSmoothedScreen): the search by colour then reads it as
// the game drew it. Otherwise a smoothed screen at an enlargement that is not whole is
// read on the game's pixel grid its box gives (each game pixel's centre at
// (i + 0.5) * scale - 0.5, as a bilinear enlargement puts it), which sends its text
// straight to the tolerant reading: ReadScreen's search by colour finds only specks and
// rules in a smoothed picture, and those read cleanly enough to keep it from looking
// further.
ScreenSource SourceFor(Picture crop, const FoundScreen& screen, const ExactOptions& options) {
  ScreenSource source{std::move(crop), options, 1.0, 1.0};
  if (options.grid || options.scale != 0 || screen.scale < kLeastRestoredScale) return source;
  const Picture& picture = source.picture;
  if (!LooksDegraded(ReadSelection(picture, PixelRect{0, 0, picture.width - 1, picture.height - 1}))) return source;
  const int gameWidth = screen.quarterTurned ? kGameScreenHeight : kGameScreenWidth;
  const int gameHeight = screen.quarterTurned ? kGameScreenWidth : kGameScreenHeight;
  if (std::optional<Picture> game = RestoreSmoothedScreen(picture, gameWidth, gameHeight)) {
    const double across = static_cast<double>(picture.width) / gameWidth, down = static_cast<double>(picture.height) / gameHeight;
    source.across = screen.quarterTurned ? down : across;
    source.down = screen.quarterTurned ? across : down;
    source.picture = std::move(*game);
    source.options.scale = 1;
    return source;
  }
  if (std::abs(screen.scale - std::round(screen.scale)) < kWholeScaleSlack) return source;
  PixelGrid grid;
  grid.x = grid.y = AxisGrid{screen.scale, (screen.scale - 1) / 2};
  grid.enlargement = Enlargement::Smooth;
  source.options.grid = grid;
  return source;
}

// Takes a block read on the game's pixels to the upright screen's picture pixels: each
// game pixel covers the picture pixels whose centres fall in it.
void Enlarge(double across, double down, ExactBlock& block) {
  const auto first = [](int at, double scale) { return static_cast<int>(std::floor(at * scale)); };
  const auto last = [](int at, double scale) { return std::max(static_cast<int>(std::ceil((at + 1) * scale)) - 1, static_cast<int>(std::floor(at * scale))); };
  block.box = {first(block.box.left, across), first(block.box.top, down), last(block.box.right, across), last(block.box.bottom, down)};
  for (ExactCharacter& character : block.reading.characters) {
    character.x = first(character.x, across);
    character.y = first(character.y, down);
    std::vector<InkPoint> ink;
    ink.reserve(character.ink.size() * 4);
    for (const InkPoint& point : character.ink) {
      for (int y = first(point.y, down); y <= last(point.y, down); ++y) {
        for (int x = first(point.x, across); x <= last(point.x, across); ++x) ink.push_back({x, y});
      }
    }
    character.ink = std::move(ink);
  }
  block.reading.enlargement = std::max(across, down);
}

}  // namespace

Picture TurnPicture(const Picture& picture, ScreenTurn turn) {
  if (turn == ScreenTurn::None) return picture;
  Picture turned(picture.height, picture.width);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (turn == ScreenTurn::Clockwise) {
        turned.Set(picture.height - 1 - y, x, picture.At(x, y));
      } else {
        turned.Set(y, picture.width - 1 - x, picture.At(x, y));
      }
    }
  }
  return turned;
}

PictureReading ReadPicture(const ExactFontIndex& index, const Picture& picture, const ExactOptions& options) {
  PictureReading result;
  const std::vector<FoundScreen> found = FindScreens(picture);
  if (found.empty()) {
    result.reading = ReadScreen(index, picture, options);
    return result;
  }
  ExactScreen& all = result.reading;
  for (const FoundScreen& screen : found) {
    const ScreenSource source = SourceFor(Crop(picture, screen.box), screen, options);
    PictureScreen placed{screen.box, screen.scale, ScreenTurn::None, all.blocks.size(), 0};
    ExactScreen read;
    if (!screen.quarterTurned) {
      read = ReadScreen(index, source.picture, source.options);
    } else {
      // Shown turned clockwise, the screen is read after a turn back; the other way round
      // likewise. Text read the wrong way up explains little.
      for (ScreenTurn shown : {ScreenTurn::Clockwise, ScreenTurn::CounterClockwise}) {
        ExactScreen trial = ReadScreen(index, TurnPicture(source.picture, Opposite(shown)), source.options);
        if (placed.turn == ScreenTurn::None || Net(trial) > Net(read)) {
          read = std::move(trial);
          placed.turn = shown;
        }
      }
    }
    const ScreenMap map(screen.box, placed.turn);
    const bool restored = source.across != 1.0 || source.down != 1.0;
    // A screen enlarged crisply by a whole factor holds nothing drawn smaller: a block read
    // pixel by pixel there is specks of scenery that small marks of a large font explain.
    const int whole = static_cast<int>(std::lround(screen.scale));
    if (!restored && !source.options.grid && whole >= 2 && std::abs(screen.scale - whole) < kWholeScaleSlack) {
      std::erase_if(read.blocks, [&](const ExactBlock& block) { return block.reading.path == ReadingPath::Exact && block.reading.scale < whole; });
    }
    for (ExactBlock& block : read.blocks) {
      if (restored) Enlarge(source.across, source.down, block);
      MapBlock(map, block);
      if (!all.text.empty()) all.text += options.lineBreak;
      all.text += block.reading.text;
      all.blocks.push_back(std::move(block));
    }
    placed.blockCount = all.blocks.size() - placed.firstBlock;
    all.scale = std::max(all.scale, read.scale);
    all.work += read.work;
    if (all.stopped == BudgetStop::None) all.stopped = read.stopped;
    result.screens.push_back(placed);
  }
  return result;
}

}  // namespace vireon::exact
