#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "recognition/classic/session_state.h"
#include "recognition/exact/exact_font_index.h"

namespace vireon::testing {

// One Unifont-drawn font prepared for both engines, for tests and benchmarks that read the
// same picture with each engine directly.
struct EngineFont {
  std::string name;
  std::unique_ptr<exact::ExactFontIndex> exact;
  std::unique_ptr<SessionState> classic;
};

// The font of `codes` drawn from GNU Unifont with a line feed of `lineFeed`; nothing when
// either reader refuses it.
std::unique_ptr<EngineFont> MakeEngineFont(const std::string& name, std::u16string_view codes, int lineFeed = 18);

}  // namespace vireon::testing
