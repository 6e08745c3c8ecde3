#include "recognition/exact/exact_screens.h"

#include <algorithm>
#include <cmath>

#include "recognition/exact/exact_ink_model.h"

namespace vireon::exact {
namespace {

// Enlargements this close to a whole number are whole: the box of a screen is found to
// within a pixel or two.
constexpr double kWholeScaleSlack = 0.02;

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

// A screen shown at an enlargement that is not whole and smoothed has the game's pixel
// grid its box gives: each game pixel's centre at (i + 0.5) * scale - 0.5, as a bilinear
// enlargement puts it. Read on that grid, its text goes straight to the tolerant reading
// (ReadScreen's search by colour finds only specks and rules in a smoothed picture, and
// those read cleanly enough to keep it from looking further).
ExactOptions ForScreen(const Picture& crop, double scale, const ExactOptions& options) {
  if (options.grid || options.scale != 0 || std::abs(scale - std::round(scale)) < kWholeScaleSlack) return options;
  if (!LooksDegraded(ReadSelection(crop, PixelRect{0, 0, crop.width - 1, crop.height - 1}))) return options;
  ExactOptions onGrid = options;
  PixelGrid grid;
  grid.x = grid.y = AxisGrid{scale, (scale - 1) / 2};
  grid.enlargement = Enlargement::Smooth;
  onGrid.grid = grid;
  return onGrid;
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
    const Picture crop = Crop(picture, screen.box);
    const ExactOptions screenOptions = ForScreen(crop, screen.scale, options);
    PictureScreen placed{screen.box, screen.scale, ScreenTurn::None, all.blocks.size(), 0};
    ExactScreen read;
    if (!screen.quarterTurned) {
      read = ReadScreen(index, crop, screenOptions);
    } else {
      // Shown turned clockwise, the screen is read after a turn back; the other way round
      // likewise. Text read the wrong way up explains little.
      for (ScreenTurn shown : {ScreenTurn::Clockwise, ScreenTurn::CounterClockwise}) {
        ExactScreen trial = ReadScreen(index, TurnPicture(crop, Opposite(shown)), screenOptions);
        if (placed.turn == ScreenTurn::None || Net(trial) > Net(read)) {
          read = std::move(trial);
          placed.turn = shown;
        }
      }
    }
    const ScreenMap map(screen.box, placed.turn);
    for (ExactBlock& block : read.blocks) {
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
