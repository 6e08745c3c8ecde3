#include "reading/marks.h"

#include <utility>

#include "recognition/classic/text_assembly.h"

namespace vireon::reading {

Color MarkColorFor(MarkMeaning meaning, Color shown) {
  switch (meaning) {
    case MarkMeaning::ReadInk:
    case MarkMeaning::ClassicInk: return MarkColor(shown);
    case MarkMeaning::PlaceholderInk: return kPlaceholderMarkColor;
    case MarkMeaning::UncertainInk: return kUncertainMarkColor;
  }
  return kPlaceholderMarkColor;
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
