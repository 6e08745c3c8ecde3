#pragma once

#include <optional>
#include <string>

#include "font/packed_font_list.h"

namespace vireon {

// The fonts to choose among when the user opens `file` as a font: those of a ROM image, a
// NARC archive or a compressed file holding fonts, listed as vireon-ocr --list-fonts lists
// them (broken fonts included, each with its problem). Nothing for a font file, any other
// file, a compressed file of one font (the font readers open it by its name), and a
// packed file with no font or with broken tables of its own: opening such a file as a font
// gives the font readers' own message, which names the file and the fault.
std::optional<PackedFontList> FontsToChooseFrom(const std::string& file);

// Whether a dropped `file` is taken as a font rather than a picture: a font by its header
// tag (whatever its name), a ROM image, a NARC archive, or a compressed file that holds a
// font.
bool IsFontSource(const std::string& file);

}  // namespace vireon
