#include "reading/reading_font.h"

#include <utility>

#include "reading/classic_font_cache.h"

namespace vireon::reading {

ReadingFont OpenReadingFont(const std::string& path, FontSides sides, exact::FontCacheUse cache) {
  ReadingFont opened;
  opened.path = path;
  if (sides != FontSides::ExactOnly) {
    Result<ClassicSide> classic = OpenClassicFont(path, cache);
    if (classic) {
      opened.classic.emplace(std::move(classic.value().font));
      opened.classicMatcher = std::move(classic.value().matcher);
    } else {
      opened.classicProblem = classic.error();
    }
  } else {
    opened.classicProblem = "\"" + path + "\" was opened for the exact engine only";
  }
  if (sides != FontSides::ClassicOnly) {
    Result<exact::ExactFontIndex> exact = exact::OpenExactFont(path, cache);
    if (exact) {
      opened.exact = std::make_shared<const exact::ExactFontIndex>(std::move(exact).value());
    } else {
      opened.exactProblem = exact.error();
    }
  } else {
    opened.exactProblem = "\"" + path + "\" was opened for the classic engine only";
  }
  return opened;
}

bool SomeEngineReads(const ReadingFont& font) { return font.classic.has_value() || font.exact != nullptr; }

const DecodedFont* DecodedOf(const ReadingFont& font) { return font.exact ? &font.exact->Font() : nullptr; }

ReadingFont ExactSideOf(const ReadingFont& font) {
  ReadingFont side;
  side.path = font.path;
  side.exact = font.exact;
  side.exactProblem = font.exactProblem;
  side.classicProblem = "\"" + font.path + "\" was opened for the exact engine only";
  return side;
}

ReadingFont ExactReadingFont(exact::ExactFontIndex index) {
  ReadingFont font;
  font.exact = std::make_shared<const exact::ExactFontIndex>(std::move(index));
  font.classicProblem = "a font made in memory is for the exact engine only";
  return font;
}

std::optional<std::string> ProblemFor(const ReadingFont& font, Engine engine) {
  if (engine == Engine::Exact) {
    if (font.exact) return std::nullopt;
    return font.exactProblem;
  }
  if (!font.classic) return font.classicProblem;
  return std::nullopt;
}

}  // namespace vireon::reading
