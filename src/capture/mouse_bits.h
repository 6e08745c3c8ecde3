#pragma once

#include <Qt>

#include "capture/selection_rectangle.h"

namespace vireon {

// Qt's mouse buttons and modifiers as the bit sets the selection takes (1 left, 2 right,
// 4 middle; 1 shift, 2 control, 4 alt). The capture overlay hands Qt's events on in this
// form, and so does the main window's screenshot area, whose selection follows the same
// rules.
inline int ButtonBits(Qt::MouseButtons buttons) {
  int bits = 0;
  if (buttons & Qt::LeftButton) bits |= kLeftButton;
  if (buttons & Qt::RightButton) bits |= kRightButton;
  if (buttons & Qt::MiddleButton) bits |= kMiddleButton;
  return bits;
}

inline int ShiftBits(Qt::KeyboardModifiers modifiers) {
  int bits = 0;
  if (modifiers & Qt::ShiftModifier) bits |= kShiftKey;
  if (modifiers & Qt::ControlModifier) bits |= kControlKey;
  if (modifiers & Qt::AltModifier) bits |= kAltKey;
  return bits;
}

}  // namespace vireon
