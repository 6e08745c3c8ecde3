#include <cstdint>
#include <string>

#include "tests/support/draw_text.h"
#include "fuzz/entries/fuzz_entries.h"
#include "platform/memory_surface.h"
#include "recognition/classic/recognition_run.h"
#include "tests/support/reference_run.h"
#include "platform/text_holder.h"

namespace vireon::fuzzing {
namespace {

constexpr Color kPaper = PackColor(255, 255, 255);
// Thicknesses 1..5, four colour gaps, colour counts 1..10, both colour orders.
constexpr std::uint64_t kCombinations = 5 * 4 * 10 * 2;
constexpr int kRunsPerInput = 4;

// Two lines of block letters in two inks, a stray dark pixel and a grey one near the
// paper, with blank rows around the lines: every setting then changes what is ink.
Picture DrawnSelection() {
  const testing::TestFont letters = testing::BlockLetters();
  Picture picture(44, 19, kPaper);
  testing::DrawText(picture, letters, u"TEN", 2, 2, PackColor(0, 0, 0), 2);
  testing::DrawText(picture, letters, u"NO 1", 3, 10, PackColor(0, 0, 160), 2);
  picture.Set(40, 16, PackColor(16, 16, 16));
  picture.Set(30, 4, PackColor(230, 230, 230));
  return picture;
}

std::string Describe(const RecognitionSettings& settings, ColorOrder order) {
  return "thickness " + std::to_string(settings.thickness) + ", gap " + std::to_string(settings.colorGap) + ", count " +
         std::to_string(settings.colorCount) + (order == ColorOrder::Reversed ? ", reversed" : "");
}

// The text must be exactly what the records say: each line break "\r\n", each matched box
// its character.
Finding CheckTextAgainstRecords(const std::u16string& text, const RunReport& report, const SessionState& state) {
  if (report.records.size() + 1 != state.charBoxes.size()) return "the run reported another number of records than boxes";
  std::u16string expected;
  for (const RecordOutcome& record : report.records) {
    if (record.box.IsLineBreak()) {
      expected += u"\r\n";
    } else if (record.codeUnit) {
      if (!record.glyphIndex) return "a character was appended for a box that matched no glyph";
      expected += *record.codeUnit;
    }
  }
  if (text != expected) return "the text differs from the characters of its records";
  return std::nullopt;
}

// One run as the program makes it, against the plain reference run on a surface of its
// own: text, boxes, marks, hit block and corner must all agree.
Finding CheckRun(SessionState& state, SessionState& plain, MemorySurface& surface, MemorySurface& plainSurface,
                 ColorOrder order, int cornerX, int cornerY) {
  MemoryText text;
  RunReport report;
  const bool ran = RunRecognition(state, surface, text, 0, 0, order, static_cast<float>(cornerX),
                                  static_cast<float>(cornerY), &report);
  if (ran != state.Font().IsLoaded()) return "a run went ahead without a loaded font, or stopped with one";
  if (!ran) return std::nullopt;
  const std::string settings = " (" + Describe(state.settings, order) + ")";
  if (state.lastCornerX != static_cast<float>(cornerX) || state.lastCornerY != static_cast<float>(cornerY)) {
    return "the run did not store its corner" + settings;
  }
  if (auto finding = CheckTextAgainstRecords(text.Text(), report, state)) return *finding + settings;

  MemoryText plainText;
  plain.settings = state.settings;
  testing::ReferenceRun(plain, plainSurface, plainText, 0, 0, order == ColorOrder::Reversed, cornerX, cornerY);
  if (text.Text() != plainText.Text()) return "the run read another text than the reference run" + settings;
  if (state.charBoxes != plain.charBoxes) return "the run cut other boxes than the reference run" + settings;
  if (surface.Image().pixels != plainSurface.Image().pixels) return "the run marked other pixels than the reference run" + settings;
  if (state.Font().hitBlock != plain.Font().hitBlock) return "the run left another hit block than the reference run" + settings;
  return std::nullopt;
}

}  // namespace

Finding CheckFontRecognition(std::span<const std::uint8_t> input) {
  Result<NftrFont> font = ReadNftrBytes(input, "fuzzed.nftr");
  if (!font) return std::nullopt;  // refusals are the reader target's business

  static const Picture picture = DrawnSelection();
  // The program's state, with the glyph index it builds for a loaded font, and a plain one
  // whose runs try every glyph.
  SessionState state;
  SessionState plain;
  plain.SetFont(font.value());
  state.SetFont(std::move(font).value());
  MemorySurface surface(picture.width, picture.height, kPaper);
  MemorySurface plainSurface(picture.width, picture.height, kPaper);
  surface.SetPicture(picture);
  plainSurface.SetPicture(picture);

  // Each input is read under a few of the 400 combinations of settings, picked by its
  // bytes: all 400 cost some 40 ms an input under the sanitizers, and the fuzzer reaches
  // every combination over its many inputs anyway.
  std::uint64_t pick = 14695981039346656037ull;
  for (const std::uint8_t byte : input) pick = (pick ^ byte) * 1099511628211ull;
  for (int run = 0; run < kRunsPerInput; ++run) {
    pick = pick * 6364136223846793005ull + 1442695040888963407ull;
    const std::uint64_t combination = (pick >> 33) % kCombinations;
    const auto thickness = static_cast<std::int16_t>(-1 - static_cast<int>(combination % 5));
    const auto gap = static_cast<std::int32_t>(combination / 5 % 4 * 500000);
    const auto count = static_cast<std::int32_t>(combination / 20 % 10);
    const ColorOrder order = combination / 200 == 0 ? ColorOrder::Normal : ColorOrder::Reversed;
    state.settings = RecognitionSettings{thickness, gap, count};
    if (auto finding = CheckRun(state, plain, surface, plainSurface, order, picture.width - 1, picture.height - 1)) return finding;
    if (!state.Font().IsLoaded()) return std::nullopt;  // every other run stops the same way
  }
  // A release beyond the surface reads the pixels outside it as well.
  state.settings = RecognitionSettings{};
  return CheckRun(state, plain, surface, plainSurface, ColorOrder::Normal, picture.width + 8, picture.height + 3);
}

}  // namespace vireon::fuzzing
