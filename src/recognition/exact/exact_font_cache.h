#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"
#include "recognition/exact/exact_font_index.h"

namespace vireon::exact {

// Whether a run keeps prepared fonts between runs.
enum class FontCacheUse { Use, Skip };

// Where prepared fonts are kept: $XDG_CACHE_HOME/vireon when that is an absolute path,
// else ~/.cache/vireon; nothing when neither can be named (no home folder).
std::optional<std::filesystem::path> FontCacheFolder();

// Writes `bytes` as the entry `name` of the cache in `folder` (made when missing): to a
// file of its own, renamed into place, so that a reader never sees half of it; then the
// oldest entries of the same kind (the name up to its first '-') past the newest 16 go.
// A folder that cannot be written is left as it is.
void StoreInFontCache(const std::filesystem::path& folder, const std::string& name, const std::vector<std::uint8_t>& bytes);

// The exact engine's index of the font `path` names (see ReadFontFile), with the decoder's
// and the index's messages on failure. With FontCacheUse::Use, an index prepared by an
// earlier run for the same font bytes is mapped from the cache folder and used in place;
// a missing, stale or damaged one is rebuilt from the font and written for the next run
// (to a file of its own, renamed into place, so that a reader never sees half of it). A
// cache that cannot be read or written only costs time: the font is then prepared here.
Result<ExactFontIndex> OpenExactFont(const std::string& path, FontCacheUse use);

// The same with the cache in `folder`.
Result<ExactFontIndex> OpenExactFontCachedIn(const std::string& path, const std::filesystem::path& folder);

}  // namespace vireon::exact
