#pragma once

#include <vector>

#include "platform/picture_surface.h"
#include "reading/reading_result.h"

namespace vireon::reading {

// The classic engine paints its marks into the picture (later boxes read them back). The
// exact engine's marks are drawn over the picture instead, never into it: each marked
// pixel is blended with its meaning's colour, so the ink keeps its own lightness and the
// text stays readable on any background (white ink on a dark box included), and the
// picture read again is the picture loaded.
inline constexpr Color kReadMarkColor = PackColor(0, 200, 0);
inline constexpr Color kUncertainMarkColor = PackColor(255, 160, 0);
inline constexpr Color kPlaceholderMarkColor = PackColor(255, 0, 0);
inline constexpr Color kScreenOutlineColor = PackColor(0, 150, 255);
inline constexpr Color kBlockOutlineColor = PackColor(230, 0, 230);
// How much of a mark's colour covers the ink, out of 256.
inline constexpr int kMarkOpacity = 128;

// Characters read from a degraded picture with less confidence than this are marked in
// a colour of their own, so that the user sees which ones to check. Measured on the
// degraded screens of the tolerant fixtures, with JPEG at quality 60 to 20 laid over them
// (6,880 characters aligned with their truth): below 0.9 a doubtful character was wrong 3
// times in 100, so the mark said nothing; below 0.75 it is wrong 76 times in 100, and no
// character above it was wrong.
inline constexpr float kUncertainBelow = 0.75F;

// The one rule for the colour of a mark, given the colour the surface showed there before
// anything was marked: classic ink takes the classic engine's mark colour of that colour
// (black ink is marked 0x7FFFFF, white ink 0x800000) and is painted in it; the exact
// engine's meanings have one colour each (read green, uncertain orange, placeholder red),
// blended over the ink (see BlendMark).
Color MarkColorFor(MarkMeaning meaning, Color shown);

// Whether marks of this meaning are drawn over the picture rather than painted into it.
constexpr bool IsOverlayMark(MarkMeaning meaning) { return meaning != MarkMeaning::ClassicInk; }

// `shown` with `mark` blended over it at kMarkOpacity.
Color BlendMark(Color shown, Color mark);

// Draws the overlay marks of `marks` on `picture` (a copy of what a surface shows), as the
// window shows them and vireon-ocr --marks writes them; classic marks are already part of
// the surface and are left out. Marks outside the picture are skipped.
void DrawMarkOverlay(Picture& picture, const std::vector<Mark>& marks);

// Marks of `meaning` along a frame `thickness` pixels wide just outside `box`, on the
// part of it within a picture of `width` x `height`.
std::vector<Mark> OutlineMarks(const PixelRect& box, int thickness, MarkMeaning meaning, int width, int height);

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
