#pragma once

#include <vector>

#include "platform/picture_surface.h"
#include "reading/reading_result.h"

namespace vireon::reading {

// Placeholder ink is pure red: the marks of ink that was read come from the ink's own
// colour and are never pure red for the black or white ink of game text.
inline constexpr Color kPlaceholderMarkColor = PackColor(255, 0, 0);

// Characters read from a degraded picture with less confidence than this are marked in
// a colour of their own, so that the user sees which ones to check.
inline constexpr float kUncertainBelow = 0.9F;
inline constexpr Color kUncertainMarkColor = PackColor(255, 160, 0);

// The one rule for the colour of a mark, given the colour the surface showed there before
// anything was marked: read ink and classic ink take the classic engine's mark colour of
// that colour (black ink is marked 0x7FFFFF, white ink 0x800000), placeholder ink red,
// uncertain ink orange.
Color MarkColorFor(MarkMeaning meaning, Color shown);

// Paints the marks on `surface`, in order.
void PaintMarks(const std::vector<Mark>& marks, PictureSurface& surface);

// Passes everything on to the surface it is pointed at and keeps the pixels set through it.
// The classic run marks while it reads (later boxes read earlier marks back), so its marks
// can only be taken down as they are painted. One recorder lives as long as the service:
// the classic run's memo tells surfaces apart by address.
class MarkLog final : public PictureSurface {
 public:
  void Start(PictureSurface& target, MarkMeaning meaning);
  std::vector<Mark> Finish();

  int ScaleWidth() const override { return target_->ScaleWidth(); }
  int ScaleHeight() const override { return target_->ScaleHeight(); }
  Color ReadPixel(int x, int y) const override { return target_->ReadPixel(x, y); }
  void ReadSpan(int x, int y, std::span<Color> out) const override { target_->ReadSpan(x, y, out); }
  void SetPixel(int x, int y, Color color) override;
  void Clear() override;
  void SetPicture(std::optional<Picture> picture) override { target_->SetPicture(std::move(picture)); }
  bool HasPicture() const override { return target_->HasPicture(); }
  Picture Image() const override { return target_->Image(); }

 private:
  PictureSurface* target_ = nullptr;
  MarkMeaning meaning_ = MarkMeaning::ClassicInk;
  std::vector<Mark> marks_;
};

}  // namespace vireon::reading
