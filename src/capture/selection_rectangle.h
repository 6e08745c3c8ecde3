#pragma once

#include <array>
#include <cstddef>

namespace vireon {

// Mouse buttons as the handlers receive them: a set of bits.
enum MouseButtonBit : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

// Keyboard modifiers as the handlers receive them: a set of bits.
enum ShiftBit : int { kShiftKey = 1, kControlKey = 2, kAltKey = 4 };

// Solid while the rectangle is dragged, dotted once a recognition run has started on it.
// The values are the classic line border style numbers.
enum class LineStyle { Solid = 1, Dotted = 3 };

// One side of a selection rectangle, in pixels of the area it lies on. The endpoints are
// not kept in order: a drag up or to the left gives X2 < X1 or Y2 < Y1.
struct SelectionLine {
  float X1 = 0;
  float Y1 = 0;
  float X2 = 0;
  float Y2 = 0;
  bool visible = false;
  LineStyle style = LineStyle::Solid;

  friend bool operator==(const SelectionLine&, const SelectionLine&) = default;
};

// Whether a press also makes the lines solid (screenshot area) or leaves their style
// alone (capture overlay, whose lines are solid throughout).
enum class PressStyle { MakeSolid, KeepStyle };

// Which pointer moves drag the far corner: only those with the left button alone held
// (screenshot area), or every move whatever is held (capture overlay).
enum class DragButtons { LeftAlone, Any };

struct SelectionRules {
  PressStyle press;
  DragButtons drag;
};

inline constexpr SelectionRules kScreenshotAreaRules{PressStyle::MakeSolid, DragButtons::LeftAlone};
inline constexpr SelectionRules kCaptureOverlayRules{PressStyle::KeepStyle, DragButtons::Any};

// The four red lines of a selection: line 0 the horizontal edge through the anchor, 1 the
// vertical edge through the drag corner, 2 the vertical edge through the anchor, 3 the
// horizontal edge through the drag corner. The lines are the only store of the anchor,
// which is (line 0 X1, line 2 Y1); writers that move the anchor set just those two values.
class SelectionRectangle {
 public:
  explicit SelectionRectangle(SelectionRules rules = kScreenshotAreaRules) : rules_(rules) {}

  SelectionLine& Line(int index) { return lines_.at(static_cast<std::size_t>(index)); }
  const SelectionLine& Line(int index) const { return lines_.at(static_cast<std::size_t>(index)); }
  const std::array<SelectionLine, 4>& Lines() const { return lines_; }

  float AnchorX() const { return lines_[0].X1; }
  float AnchorY() const { return lines_[2].Y1; }
  void SetAnchor(float x, float y) {
    lines_[0].X1 = x;
    lines_[2].Y1 = y;
  }

  // A press with any button shrinks all four lines to the point and shows them. The
  // point is not tested against the area: it becomes the anchor wherever it is.
  void Press(float x, float y) {
    for (SelectionLine& line : lines_) {
      line.X1 = x;
      line.Y1 = y;
      line.X2 = x;
      line.Y2 = y;
      line.visible = true;
      if (rules_.press == PressStyle::MakeSolid) line.style = LineStyle::Solid;
    }
  }

  // Moves the far corner to (x, y). Each axis follows the pointer only while it is strictly
  // inside the area (0 < x < scaleWidth, 0 < y < scaleHeight), so a pointer that leaves
  // across one side keeps following along the other. Returns whether anything moved.
  bool Drag(int buttons, float x, float y, int scaleWidth, int scaleHeight) {
    if (rules_.drag == DragButtons::LeftAlone && buttons != kLeftButton) return false;
    const std::array<SelectionLine, 4> before = lines_;
    const bool xInside = 0 < x && x < static_cast<float>(scaleWidth);
    const bool yInside = 0 < y && y < static_cast<float>(scaleHeight);
    // The order of these steps is the order the lines were always updated in; keep it.
    if (xInside) lines_[0].X2 = x;
    if (xInside) lines_[1].X1 = x;
    if (xInside) lines_[1].X2 = x;
    if (yInside) lines_[1].Y2 = y;
    if (yInside) lines_[2].Y2 = y;
    if (yInside) lines_[3].Y1 = y;
    if (yInside) lines_[3].Y2 = y;
    if (xInside) lines_[3].X2 = x;
    return before != lines_;
  }

  void SetStyle(LineStyle style) {
    for (SelectionLine& line : lines_) line.style = style;
  }
  void SetVisible(bool visible) {
    for (SelectionLine& line : lines_) line.visible = visible;
  }

 private:
  SelectionRules rules_;
  std::array<SelectionLine, 4> lines_{};
};

}  // namespace vireon
