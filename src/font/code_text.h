#pragma once

#include <cstdint>
#include <string>

#include "font/nftr_decoder.h"

namespace vireon {

// The text of a character-map code in the font's encoding, as UTF-16. Empty when the
// code stands for no character of that encoding.
std::u16string CodeText(FontEncoding encoding, std::uint16_t code);

}  // namespace vireon
