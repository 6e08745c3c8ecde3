/*
 * Builds the pictures and expected texts for the tolerant-reading tests and scores what is read
 * back. MakeScriptFont makes one of three fonts. MakeDamagedScreen and MakeDamagedWholeScreen draw
 * text in that font, with StyleOf's colours on BackgroundOf's colour, and then pass the clean
 * picture through Damaged. Each returns the damaged picture along with the drawn text, whose lines
 * end in "\r\n". EnlargementOf reports the factor Damaged applies, so the two switches must change
 * together. CharacterErrorRate compares a reading with its expected text.
 */
#include "tests/recognition/exact/tolerant_fixtures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/support/degrade_picture.h"
#include "tests/recognition/exact/exact_fixtures.h"
#include "tests/support/nftr_builder.h"
#include "tests/support/render_text.h"
#include "tests/support/scale_picture.h"

namespace vireon::testing {
namespace {

// With a line feed of 18 from y = 4, three 16-pixel lines start at y 4, 22 and 40 and end by y 56,
// which fits inside a height of 64.
constexpr int kScreenWidth = 256;
constexpr int kScreenHeight = 64;
// Used by SmoothToFit: 600 / 256 = 2.34375, so a 256 x 64 screen becomes 600 x 150.
constexpr int kWindowWidth = 600;
constexpr int kTextX = 6;
constexpr int kTextY = 4;
constexpr int kLineFeed = 18;
// Number of consecutive code points taken from U+4E00 to fill out the Japanese font.
constexpr int kKanjiCount = 400;

constexpr Color kCream = PackColor(248, 240, 208);
constexpr Color kInkBlack = PackColor(24, 24, 24);
constexpr Color kNavy = PackColor(16, 24, 96);
constexpr Color kWhite = PackColor(255, 255, 255);
constexpr Color kShadow = PackColor(0, 0, 0);
constexpr Color kRed = PackColor(200, 40, 40);
// Halfway between the outline and the letters: a box colour that is itself a mix of them.
constexpr Color kGrey = PackColor(120, 124, 128);
// Not a whole factor, so nearest-neighbour sampling repeats most source pixels twice and some
// three times.
constexpr double kOddFactor = 2.04;
constexpr double kRingingFactor = 2.05;

// Each '\n' starts a new drawn line. The final return only covers values outside the three listed
// fonts.
std::u16string_view TextOf(ScriptFont font) {
  switch (font) {
    case ScriptFont::Latin:
      return u"The quick brown fox jumps over\nthe lazy dog: 0123456789, \"Sphinx\nof black quartz!\" Judge my vow.";
    case ScriptFont::Shaded:
      return u"Shaded glyphs read back? Yes,\n42 of them: ABCDEFGHIJ klmnop\nqrst [uvw] (xyz).";
    case ScriptFont::Japanese:
      return u"今日はいい天気ですね。東京に行\nきましょう！カタカナも読める？";
  }
  return u"";
}

// Collects, in order: printable ASCII (95), the two CJK stops, hiragana, katakana, fullwidth
// punctuation and digits, the eight kanji of the Japanese text, and then the kanji block. Some
// kanji, such as 今 and 京, fall inside the first 400 of U+4E00 and so appear twice; JapaneseBuilder
// drops the repeats.
std::u16string JapaneseCodes() {
  std::u16string codes;
  for (char16_t c = u' '; c <= u'~'; ++c) codes += c;
  for (char16_t c = 0x3001; c <= 0x3002; ++c) codes += c;
  for (char16_t c = 0x3041; c <= 0x3093; ++c) codes += c;
  for (char16_t c = 0x30A1; c <= 0x30F6; ++c) codes += c;
  for (char16_t c = 0xFF01; c <= 0xFF1F; ++c) codes += c;
  for (char16_t c : std::u16string_view(u"今日天気東京行読")) codes += c;
  for (char16_t c = 0x4E00; c < 0x4E00 + kKanjiCount; ++c) codes += c;
  return codes;
}

// 16 x 16 cells; narrow glyphs sit in the left half and advance 8.
NftrBuilder JapaneseBuilder() {
  const std::u16string codes = JapaneseCodes();
  // Code points that Unifont lacks are absent from the result and are skipped below.
  const auto glyphs = ReadHexGlyphs(kUnifontHex, codes);
  NftrBuilder builder;
  builder.Cell(16, 16).LineFeed(kLineFeed);
  std::vector<std::array<std::uint8_t, 3>> widths;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> map;
  for (char16_t code : codes) {
    const auto found = glyphs.find(code);
    if (found == glyphs.end()) continue;
    // Keeps the first occurrence of a repeated code, so each code maps to a single glyph.
    if (std::any_of(map.begin(), map.end(), [&](const auto& entry) { return entry.first == code; })) continue;
    // Taken from the length of the glyph's first row, which is 8 for narrow glyphs and 16 for wide
    // ones.
    const auto width = static_cast<std::uint8_t>(found->second.front().size());
    // The glyph number is the count of codes mapped so far, which matches the order of the
    // builder.Glyph calls.
    map.emplace_back(code, static_cast<std::uint16_t>(map.size()));
    builder.Glyph(found->second);
    // Zero first and the glyph's width in both other entries, so each glyph advances by its own
    // width: 8 or 16.
    widths.push_back({0, width, width});
  }
  builder.Widths(0, widths).MapScan(map);
  return builder;
}

// Sets the base colours for each font, then lets the damage override them. Shaded keeps its four
// shades under every damage, and only SmoothShadow adds a black shadow, whatever the font.
TextStyle StyleOf(ScriptFont font, Damage damage) {
  TextStyle style;
  style.rule = PenRule::AdvanceWithLeft;
  style.lineFeed = kLineFeed;
  switch (font) {
    case ScriptFont::Latin:
      style.shades = {0, kInkBlack};
      style.spacing = 1;
      break;
    case ScriptFont::Shaded:
      style.shades = {0, PackColor(160, 160, 200), PackColor(96, 96, 160), kWhite};
      break;
    case ScriptFont::Japanese:
      style.shades = {0, kInkBlack};
      break;
  }
  if (damage == Damage::SmoothShadow) {
    if (font != ScriptFont::Shaded) style.shades = {0, kWhite};
    style.shadow = kShadow;
  }
  if (damage == Damage::OutlinedBicubic && font != ScriptFont::Shaded) style.shades = {0, kRed};
  if (damage == Damage::OutlinedOnGrey && font != ScriptFont::Shaded) style.shades = {0, kWhite};
  return style;
}

// OutlinedOnGrey wins for every font. Otherwise, light text (Shaded, or SmoothShadow's white) goes
// on navy and dark or red ink goes on cream.
Color BackgroundOf(ScriptFont font, Damage damage) {
  if (damage == Damage::OutlinedOnGrey) return kGrey;
  return font == ScriptFont::Shaded || damage == Damage::SmoothShadow ? kNavy : kCream;
}

// A failed round trip gives an empty Picture instead of an error, so the reading then finds
// nothing.
Picture Jpeg(const Picture& picture, int quality) {
  auto result = JpegRoundTrip(picture, quality);
  return result.ok() ? std::move(result).value() : Picture();
}

Picture Damaged(const Picture& clean, Damage damage) {
  // Sizes are rounded: 1.5 gives 384 x 96, 2.5 gives 640 x 160, and the fit gives 600 x 150.
  const auto smooth = [&](double factor) {
    return ResizeSmoothly(clean, static_cast<int>(std::lround(clean.width * factor)), static_cast<int>(std::lround(clean.height * factor)));
  };
  switch (damage) {
    case Damage::Smooth1_5: return smooth(1.5);
    case Damage::Smooth2: return smooth(2.0);
    case Damage::Smooth2_5: return smooth(2.5);
    case Damage::Smooth3: return smooth(3.0);
    case Damage::SmoothToFit: return smooth(static_cast<double>(kWindowWidth) / kScreenWidth);
    case Damage::Jpeg75: return Jpeg(clean, 75);
    case Damage::Jpeg90: return Jpeg(clean, 90);
    case Damage::Nearest2Jpeg90: return Jpeg(Enlarge(clean, 2), 90);
    // SmoothShadow and OutlinedOnGrey are smoothed exactly like Smooth2; they differ only in the
    // colours StyleOf and BackgroundOf chose.
    case Damage::SmoothShadow: return smooth(2.0);
    case Damage::NearestOddJpeg: return Jpeg(ScalePicture(clean, kOddFactor, ScaleKernel::Nearest), 70);
    case Damage::OutlinedBicubic: return ScalePicture(clean, kRingingFactor, ScaleKernel::Bicubic);
    case Damage::OutlinedOnGrey: return smooth(2.0);
  }
  // Reached only for values outside the listed damages, which are returned undamaged.
  return clean;
}

}  // namespace

// These strings become parts of test names, so they must stay distinct and hold only letters,
// digits and underscores.
std::string DamageName(Damage damage) {
  switch (damage) {
    case Damage::Smooth1_5: return "Smooth1_5x";
    case Damage::Smooth2: return "Smooth2x";
    case Damage::Smooth2_5: return "Smooth2_5x";
    case Damage::Smooth3: return "Smooth3x";
    case Damage::SmoothToFit: return "SmoothToWindow";
    case Damage::Jpeg75: return "Jpeg75";
    case Damage::Jpeg90: return "Jpeg90";
    case Damage::Nearest2Jpeg90: return "Nearest2xJpeg90";
    case Damage::SmoothShadow: return "SmoothShadow2x";
    case Damage::NearestOddJpeg: return "Nearest2_04xJpeg70";
    case Damage::OutlinedBicubic: return "OutlinedBicubic2_05x";
    case Damage::OutlinedOnGrey: return "OutlinedOnGrey2x";
  }
  return "?";
}

// Must agree with the factors in Damaged. The two JPEG-only damages leave the size as it is and
// report 1.
double EnlargementOf(Damage damage) {
  switch (damage) {
    case Damage::Smooth1_5: return 1.5;
    case Damage::Smooth2: return 2.0;
    case Damage::Smooth2_5: return 2.5;
    case Damage::Smooth3: return 3.0;
    case Damage::SmoothToFit: return static_cast<double>(kWindowWidth) / kScreenWidth;
    case Damage::Jpeg75:
    case Damage::Jpeg90: return 1.0;
    case Damage::Nearest2Jpeg90:
    case Damage::SmoothShadow: return 2.0;
    case Damage::NearestOddJpeg: return kOddFactor;
    case Damage::OutlinedBicubic: return kRingingFactor;
    case Damage::OutlinedOnGrey: return 2.0;
  }
  return 1.0;
}

std::string ScriptFontName(ScriptFont font) {
  switch (font) {
    case ScriptFont::Latin: return "Latin";
    case ScriptFont::Shaded: return "Shaded";
    case ScriptFont::Japanese: return "Japanese";
  }
  return "?";
}

DecodedFont MakeScriptFont(ScriptFont font) {
  switch (font) {
    case ScriptFont::Latin: return Decode(UnifontBuilder(FontKind::Proportional, kPrintableAscii));
    case ScriptFont::Shaded: return Decode(UnifontBuilder(FontKind::Shaded, kPrintableAscii));
    case ScriptFont::Japanese: return Decode(JapaneseBuilder());
  }
  return {};
}

// The picture is always 256 x 64, filled with BackgroundOf's colour, and the text starts at (6,
// 4).
DamagedScreen MakeDamagedScreen(const DecodedFont& font, ScriptFont kind, Damage damage) {
  Picture clean(kScreenWidth, kScreenHeight, BackgroundOf(kind, damage));
  const std::u16string_view text = TextOf(kind);
  // The outline is drawn before the text, so the letters lie on top of it and only the one-pixel
  // rim stays black.
  if (damage == Damage::OutlinedBicubic || damage == Damage::OutlinedOnGrey) {
    // The outline: the text drawn black one pixel off in all eight directions, under it.
    TextStyle outline = StyleOf(kind, damage);
    // Every drawn shade becomes black, and shade 0 stays 0.
    for (Color& shade : outline.shades) shade = shade == 0 ? 0 : kShadow;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        // Eight offsets, skipping the centre (0, 0).
        if (dx != 0 || dy != 0) RenderText(clean, font, text, kTextX + dx, kTextY + dy, outline);
      }
    }
  }
  RenderText(clean, font, text, kTextX, kTextY, StyleOf(kind, damage));
  DamagedScreen screen{Damaged(clean, damage), {}};
  for (char16_t c : text) {
    if (c == u'\n') {
      screen.expected += u"\r\n";
    } else {
      screen.expected += c;
    }
  }
  // The last line also ends in "\r\n". For example, the two Japanese lines give "…行\r\nき…？\r\n".
  screen.expected += u"\r\n";
  return screen;
}

// The status is drawn at (156, 8) on the upper half and the text at (6, 292), which is 100 pixels
// into the lower half. The background fills all 384 rows with no gap.
DamagedScreen MakeDamagedWholeScreen(const DecodedFont& font, ScriptFont kind, Damage damage) {
  constexpr int kBothScreensHeight = 384;
  Picture clean(kScreenWidth, kBothScreensHeight, BackgroundOf(kind, damage));
  const std::u16string_view status = u"HP 10/10";
  RenderText(clean, font, status, kScreenWidth - 100, 8, StyleOf(kind, damage));
  const std::u16string_view text = TextOf(kind);
  RenderText(clean, font, text, kTextX, kBothScreensHeight / 2 + 100, StyleOf(kind, damage));
  DamagedScreen screen{Damaged(clean, damage), std::u16string(status) + u"\r\n"};
  for (char16_t c : text) screen.expected += c == u'\n' ? std::u16string(u"\r\n") : std::u16string(1, c);
  screen.expected += u"\r\n";
  return screen;
}

// Levenshtein distance kept in two rows, where previous[j] is the cost of turning the reading read
// so far into the first j characters of the truth. For example, "cat" against "cart" costs one
// insertion, giving 1 / 4 = 0.25. An empty reading gives 1.0. An empty truth returns the reading's
// length as a count rather than a rate.
double CharacterErrorRate(std::u16string_view reading, std::u16string_view truth) {
  std::vector<std::size_t> previous(truth.size() + 1), current(truth.size() + 1);
  for (std::size_t j = 0; j <= truth.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= reading.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= truth.size(); ++j) {
      const std::size_t substitution = previous[j - 1] + (reading[i - 1] == truth[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
    }
    // After the swap, previous holds the finished row. With an empty reading the loop never runs
    // and previous[n] = n.
    std::swap(previous, current);
  }
  return truth.empty() ? static_cast<double>(reading.size()) : static_cast<double>(previous[truth.size()]) / static_cast<double>(truth.size());
}

}  // namespace vireon::testing
