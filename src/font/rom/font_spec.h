#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "font/rom/packed_files.h"
#include "platform/result.h"

namespace vireon::rom {

// A font named inside a packed file: "game.nds:/data/font/talk.NFTR".
struct FontSpec {
  std::string file;
  std::string innerPath;  // empty: the file itself
};

// An argument that names an existing file is that file; otherwise it is split at its last
// ":" that is followed by "/". An argument without one is a file name alone.
FontSpec SplitFontSpec(const std::string& argument);

// The font bytes `argument` names when it goes through a ROM image, an archive or a
// compression: an inner path, or a packed file that holds exactly one font. Nothing when
// the argument is a plain file (a font, or anything else), which the caller reads as it
// always has. A packed file with no font or with several, and every fault on the way, give
// a message that names the file, the inner path and the fault; for several fonts it lists
// how to name each.
std::optional<Result<std::vector<std::uint8_t>>> ReadPackedFont(const std::string& argument);

// Every font in the file `file` (a ROM image, an archive, a compressed file, or a font,
// which is its own only font), as FindFonts finds them. A file that cannot be opened and
// one whose own tables are broken give the message.
Result<FontSearch> FindFontsInFile(const std::string& file);

}  // namespace vireon::rom
