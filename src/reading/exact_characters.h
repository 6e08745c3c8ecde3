#pragma once

#include <vector>

#include "font/nftr_decoder.h"
#include "platform/picture_surface.h"
#include "reading/reading_result.h"
#include "recognition/exact/exact_reader.h"

namespace vireon::reading {

// The exact engine's characters in the shared form, with a code only where the font's
// maps give one.
std::vector<ReadCharacter> CharactersOf(const DecodedFont& font, const exact::ExactReading& reading);

// The marks for the ink of every character, in the colours MarkColorFor gives over what
// `surface` shows now.
std::vector<Mark> MarksOf(const exact::ExactReading& reading, const PictureSurface& surface);
// The same over a picture that shows no marks.
std::vector<Mark> MarksOf(const exact::ExactReading& reading, const Picture& picture);

}  // namespace vireon::reading
