#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "font/nftr_font.h"
#include "platform/result.h"
#include "recognition/classic/glyph_matcher.h"
#include "recognition/exact/exact_font_cache.h"

namespace vireon::reading {

// The classic reader's model of a font and, when the font cache gave or made one, its
// glyph index; an empty matcher leaves the index to be built when the font is used.
struct ClassicSide {
  NftrFont font;
  std::shared_ptr<const GlyphMatcher> matcher;
};

// The classic side of the font `path` names (see ReadFontFile), with the reader's message
// on failure. With FontCacheUse::Use, the glyph index an earlier run prepared for the same
// font bytes is mapped from the cache folder and used in place; a missing, stale or
// damaged one is built here and written for the next run. A cache that cannot be read or
// written only costs the time of building the index.
Result<ClassicSide> OpenClassicFont(const std::string& path, exact::FontCacheUse use);

// The same with the cache in `folder`.
Result<ClassicSide> OpenClassicFontCachedIn(const std::string& path, const std::filesystem::path& folder);

}  // namespace vireon::reading
