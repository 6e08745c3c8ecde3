#include "reading/marks.h"

#include <algorithm>
#include <utility>

#include "recognition/classic/text_assembly.h"

namespace vireon::reading {

Color MarkColorFor(MarkMeaning meaning, Color shown) {
  switch (meaning) {
    case MarkMeaning::ClassicInk: return MarkColor(shown);
    case MarkMeaning::ReadInk: return kReadMarkColor;
    case MarkMeaning::PlaceholderInk: return kPlaceholderMarkColor;
    case MarkMeaning::UncertainInk: return kUncertainMarkColor;
    case MarkMeaning::ScreenOutline: return kScreenOutlineColor;
    case MarkMeaning::BlockOutline: return kBlockOutlineColor;
  }
  return kPlaceholderMarkColor;
}

Color BlendMark(Color shown, Color mark) {
  const auto channel = [shown, mark](int shift) {
    const int under = (shown >> shift) & 0xFF;
    const int over = (mark >> shift) & 0xFF;
    return (under * (256 - kMarkOpacity) + over * kMarkOpacity) / 256;
  };
  return PackColor(channel(0), channel(8), channel(16));
}

void DrawMarkOverlay(Picture& picture, const std::vector<Mark>& marks) {
  for (const Mark& mark : marks) {
    if (!IsOverlayMark(mark.meaning) || !picture.Contains(mark.x, mark.y)) continue;
    picture.Set(mark.x, mark.y, BlendMark(picture.At(mark.x, mark.y), mark.color));
  }
}

std::vector<Mark> OutlineMarks(const PixelRect& box, int thickness, MarkMeaning meaning, int width, int height) {
  std::vector<Mark> marks;
  const Color color = MarkColorFor(meaning, 0);
  const PixelRect outer{box.left - thickness, box.top - thickness, box.right + thickness, box.bottom + thickness};
  for (int y = std::max(0, outer.top); y <= std::min(height - 1, outer.bottom); ++y) {
    for (int x = std::max(0, outer.left); x <= std::min(width - 1, outer.right); ++x) {
      const bool inside = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
      if (!inside) marks.push_back({x, y, meaning, color});
    }
  }
  return marks;
}

void PaintMarks(const std::vector<Mark>& marks, PictureSurface& surface) {
  for (const Mark& mark : marks) surface.SetPixel(mark.x, mark.y, mark.color);
}

void MarkLog::Start(PictureSurface& target, MarkMeaning meaning) {
  target_ = &target;
  meaning_ = meaning;
  marks_.clear();
}

std::vector<Mark> MarkLog::Finish() { return std::exchange(marks_, {}); }

void MarkLog::SetPixel(int x, int y, Color color) {
  // A point outside the surface changes nothing, so it is no mark.
  if (x >= 0 && y >= 0 && x < target_->ScaleWidth() && y < target_->ScaleHeight()) marks_.push_back({x, y, meaning_, color});
  target_->SetPixel(x, y, color);
}

void MarkLog::Clear() {
  marks_.clear();
  target_->Clear();
}

}  // namespace vireon::reading
