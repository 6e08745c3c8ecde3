#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"

namespace vireon {

// A font larger than this is not a font; refusing it keeps a wrong choice in the file
// dialog from loading gigabytes.
inline constexpr std::uintmax_t kMaxFontFileBytes = 64u << 20;

// The whole font `path` names, for either NFTR reader. Besides a font file, `path` may name
// a font inside a ROM image or a NARC archive ("game.nds:/data/font/talk.NFTR"), a
// compressed font, or a ROM image or archive holding a single font (see
// rom::ReadPackedFont). A folder, a file that cannot be opened or read, and a plain file
// larger than kMaxFontFileBytes give a message naming the path.
Result<std::vector<std::uint8_t>> ReadFontFile(const std::string& path);

}  // namespace vireon
