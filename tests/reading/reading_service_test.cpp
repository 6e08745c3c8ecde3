// The reading service: one font opened for both engines, the classic run through it
// unchanged, the exact run's characters, lines and marks, and the reasons a font is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/memory_surface.h"
#include "platform/text_holder.h"
#include "reading/marks.h"
#include "reading/reading_service.h"
#include "recognition/classic/recognition_run.h"
#include "tests/support/draw_text.h"
#include "tests/support/nftr_builder.h"
#include "tests/support/render_text.h"

namespace vireon::reading {
namespace {

using testing::BlockLetters;
using testing::TempDir;

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kInk = PackColor(0x10, 0x20, 0x90);
constexpr Color kStray = PackColor(0xC0, 0x30, 0x30);

// "HEL", a blot that no glyph explains, "LO", over "WORLD" in block letters at (10, 10).
Picture Scene() {
  Picture picture(120, 40, kWhite);
  const int blot = testing::DrawText(picture, BlockLetters(), u"HEL", 10, 10, kInk, 2);
  for (int y = 11; y < 14; ++y) picture.Set(blot, y, kInk);
  testing::DrawText(picture, BlockLetters(), u"LO", blot + 3, 10, kInk, 2);
  testing::DrawText(picture, BlockLetters(), u"WORLD", 10, 20, kInk, 2);
  picture.Set(60, 30, kStray);
  return picture;
}

class ReadingServiceTest : public ::testing::Test {
 protected:
  std::string WriteFont(const testing::NftrBuilder& builder, const std::string& name = "font.nftr") {
    const std::string path = folder_.File(name);
    builder.WriteTo(path);
    return path;
  }

  ReadingService& OpenedService() {
    service_.UseFont(OpenReadingFont(WriteFont(testing::MakeNftrBuilder(BlockLetters()))));
    return service_;
  }

  TempDir folder_;
  ReadingService service_;
};

struct ClassicCase {
  const char* name;
  RecognitionSettings settings;
  ColorOrder order;
  SelectionDrag selection;
};

class ClassicThroughTheService : public ReadingServiceTest, public ::testing::WithParamInterface<ClassicCase> {};

// The service only wraps the classic run: text, box list and marks are those of the plain
// run on the same state. (The last corner is the window's to keep now.)
TEST_P(ClassicThroughTheService, GivesWhatThePlainRunGives) {
  const ClassicCase& c = GetParam();
  ReadingService& service = OpenedService();
  MemorySurface throughService(120, 40, kWhite);
  throughService.SetPicture(Scene());

  SessionState plain;
  plain.SetFont(*OpenReadingFont(folder_.File("font.nftr")).classic);
  plain.settings = c.settings;
  MemorySurface plainSurface(120, 40, kWhite);
  plainSurface.SetPicture(Scene());
  MemoryText plainText;
  RunReport plainReport;
  const SelectionDrag& s = c.selection;
  ASSERT_TRUE(RunRecognition(plain, plainSurface, plainText, s.anchorX, s.anchorY, c.order, s.cornerX, s.cornerY,
                             &plainReport));

  const Reading reading = service.Read(throughService, ReadRequest{Engine::Classic, c.selection, c.order, c.settings});

  EXPECT_EQ(reading.status, ReadStatus::Read);
  EXPECT_EQ(reading.Text(), plainText.Text());
  EXPECT_EQ(reading.rectangle, plainReport.rectangle);
  EXPECT_EQ(reading.classicColors, plainReport.colors);
  std::vector<CharBox> boxes(1);
  for (const ClassicRecord& record : reading.classicRecords) boxes.push_back(record.box);
  EXPECT_EQ(boxes, plain.charBoxes);
  EXPECT_EQ(throughService.Image().pixels, plainSurface.Image().pixels);
  // The marks listed are the marks painted.
  MemorySurface repainted(120, 40, kWhite);
  repainted.SetPicture(Scene());
  PaintMarks(reading.marks, repainted);
  EXPECT_EQ(repainted.Image().pixels, plainSurface.Image().pixels);
  EXPECT_TRUE(std::all_of(reading.marks.begin(), reading.marks.end(),
                          [](const Mark& mark) { return mark.meaning == MarkMeaning::ClassicInk; }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassicThroughTheService,
    ::testing::Values(ClassicCase{"Defaults", {}, ColorOrder::Normal, {8, 8, 70, 28}},
                      ClassicCase{"UpAndLeft", {}, ColorOrder::Normal, {70, 28, 8, 8}},
                      ClassicCase{"Reversed", {}, ColorOrder::Reversed, {8, 8, 70, 28}},
                      ClassicCase{"WideGapTwoColours", {-3, 1000000, 1}, ColorOrder::Normal, {0, 0, 119, 39}},
                      ClassicCase{"PastTheEdges", {-1, 0, 0}, ColorOrder::Normal, {-30, -9000, 500, 39}}),
    [](const ::testing::TestParamInfo<ClassicCase>& param) { return std::string(param.param.name); });

TEST_F(ReadingServiceTest, ExactReadingListsCharactersLinesAndMarksByMeaning) {
  ReadingService& service = OpenedService();
  MemorySurface surface(120, 40, kWhite);
  surface.SetPicture(Scene());

  const Reading reading = service.Read(surface, ReadRequest{Engine::Exact, {8, 8, 100, 28}, ColorOrder::Normal});

  ASSERT_EQ(reading.status, ReadStatus::Read);
  EXPECT_EQ(reading.Text(), u"HEL\uFFFDLO\r\nWORLD\r\n");
  ASSERT_EQ(reading.lines.size(), 2U);
  EXPECT_EQ(reading.lines[0].firstCharacter, 0U);
  EXPECT_EQ(reading.lines[1].firstCharacter, reading.lines[0].characterCount);
  EXPECT_EQ(reading.lines[1].characterCount, 5U);
  const ReadCharacter& h = reading.characters.front();
  EXPECT_EQ(h.kind, CharacterKind::Glyph);
  EXPECT_EQ(h.code, std::optional<std::uint16_t>(u'H'));
  EXPECT_EQ(h.confidence, 1.0F);
  EXPECT_EQ(reading.characters[3].kind, CharacterKind::Placeholder);

  // Every ink pixel of the letters is read ink, the blot placeholder ink; the stray pixel
  // outside the text lies outside the selection and stays as it was.
  const Picture scene = Scene();
  int placeholderMarks = 0;
  for (const Mark& mark : reading.marks) {
    EXPECT_EQ(scene.At(mark.x, mark.y), kInk) << mark.x << "," << mark.y;
    EXPECT_EQ(mark.color, MarkColorFor(mark.meaning, kInk));
    // Drawn over the picture by whoever shows it, never into the surface.
    EXPECT_EQ(surface.ReadPixel(mark.x, mark.y), kInk);
    placeholderMarks += mark.meaning == MarkMeaning::PlaceholderInk;
  }
  EXPECT_EQ(placeholderMarks, 3);
  EXPECT_EQ(surface.ReadPixel(60, 30), kStray);
}

// The classic engine reads the whole surface as one selection; the exact engine finds
// its blocks itself.
TEST_F(ReadingServiceTest, WholeSurfaceIsReadByEitherEngine) {
  ReadingService& service = OpenedService();
  MemorySurface surface(120, 40, kWhite);
  surface.SetPicture(Scene());

  const Reading classic = service.ReadWhole(surface, Engine::Classic, ColorOrder::Normal);
  EXPECT_EQ(classic.rectangle, (ClassicRect{0, 0, 119, 39}));
  EXPECT_FALSE(classic.blocks.has_value());

  const Reading exact = service.ReadWhole(surface, Engine::Exact, ColorOrder::Normal);
  ASSERT_TRUE(exact.blocks.has_value());
  ASSERT_FALSE(exact.blocks->empty());
  EXPECT_EQ(exact.blocks->front().lines.front().substr(0, 3), u"HEL");
  EXPECT_EQ(exact.Text().substr(0, 3), u"HEL");
  EXPECT_FALSE(exact.marks.empty());
  EXPECT_EQ(surface.MarkedCount(), 0U);
}

// A desktop with an emulator showing both screens at 2x, and block letters on the
// wallpaper too: the screens are found and read, the wallpaper is not, and every box is
// in the picture's pixels.
TEST_F(ReadingServiceTest, WholeDesktopGivesItsScreensAndTheirBlocks) {
  ReadingService& service = OpenedService();
  Picture desktop(900, 900, PackColor(90, 140, 90));
  testing::DrawText(desktop, BlockLetters(), u"WORLD", 20, 20, kInk, 2);
  for (int y = 60; y < 60 + 2 * 384 + 10 + 24; ++y) {
    for (int x = 300; x < 300 + 512 + 24; ++x) desktop.Set(x, y, 0);
  }
  const std::u16string texts[] = {u"HELLO", u"WORLD"};
  for (int screen = 0; screen < 2; ++screen) {
    Picture game(256, 192, kWhite);
    testing::DrawText(game, BlockLetters(), texts[screen], 40, 60 + 20 * screen, kInk, 2);
    const Picture shown = testing::Enlarge(game, 2);
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width; ++x) desktop.Set(312 + x, 72 + screen * (384 + 10) + y, shown.At(x, y));
    }
  }
  MemorySurface surface(900, 900, kWhite);
  surface.SetPicture(desktop);
  const Reading reading = service.ReadWhole(surface, Engine::Exact, ColorOrder::Normal);
  EXPECT_EQ(reading.textLines, (std::vector<std::u16string>{u"HELLO", u"", u"WORLD"}));
  ASSERT_EQ(reading.screens.size(), 2U);
  EXPECT_EQ(reading.screens[0].box, (PixelRect{312, 72, 823, 455}));
  EXPECT_EQ(reading.screens[1].box, (PixelRect{312, 466, 823, 849}));
  for (const FoundGameScreen& screen : reading.screens) {
    EXPECT_DOUBLE_EQ(screen.scale, 2.0);
    EXPECT_EQ(screen.rotation, ScreenRotation::None);
  }
  ASSERT_EQ(reading.blocks->size(), 2U);
  for (std::size_t i = 0; i < 2; ++i) {
    const ReadBlock& block = (*reading.blocks)[i];
    EXPECT_EQ(block.screen, std::optional<std::size_t>(i));
    EXPECT_EQ(block.box, (PixelRect{312 + 80, 72 + static_cast<int>(i) * 394 + 120 + 40 * static_cast<int>(i), block.box.right, block.box.bottom}));
    EXPECT_EQ(block.characters.front().x, 312 + 80);
  }
  // The marks lie on the screens' ink, in the picture's pixels.
  ASSERT_FALSE(reading.marks.empty());
  for (const Mark& mark : reading.marks) EXPECT_GE(mark.x, 312);
}

// Every reading says why it gives no characters: a selection or picture with ink the font
// does not explain, one with nothing on it, and text that is read.
TEST_F(ReadingServiceTest, EachReadingNamesItsOutcome) {
  ReadingService& service = OpenedService();
  Picture scenery = Scene();
  for (int y = 32; y < 38; ++y) {
    for (int x = 90; x < 110; x += 2) scenery.Set(x, y, kInk);
  }
  const struct {
    const char* name;
    Picture picture;
    Engine engine;
    std::optional<SelectionDrag> selection;  // nothing: the whole surface
    Unread expected;
  } cases[] = {
      {"text, exact", Scene(), Engine::Exact, SelectionDrag{8, 8, 70, 28}, Unread::Read},
      {"text, classic", Scene(), Engine::Classic, SelectionDrag{8, 8, 70, 28}, Unread::Read},
      {"text, exact, whole", Scene(), Engine::Exact, std::nullopt, Unread::Read},
      {"stripes, exact", scenery, Engine::Exact, SelectionDrag{88, 31, 112, 38}, Unread::InkNotExplained},
      {"stripes, classic", scenery, Engine::Classic, SelectionDrag{88, 31, 112, 38}, Unread::InkNotExplained},
      {"blank, exact", Scene(), Engine::Exact, SelectionDrag{80, 2, 115, 9}, Unread::NoInk},
      {"blank, classic", Scene(), Engine::Classic, SelectionDrag{80, 2, 115, 9}, Unread::NoInk},
      {"off the surface, exact", Scene(), Engine::Exact, SelectionDrag{200, 200, 220, 210}, Unread::NoInk},
      {"only stripes, exact, whole", [] {
         Picture stripes(120, 40, kWhite);
         for (int y = 10; y < 20; ++y) {
           for (int x = 10; x < 100; x += 2) stripes.Set(x, y, kInk);
         }
         return stripes;
       }(), Engine::Exact, std::nullopt, Unread::InkNotExplained},
      {"nothing, exact, whole", Picture(120, 40, kWhite), Engine::Exact, std::nullopt, Unread::NoInk},
  };
  for (const auto& c : cases) {
    MemorySurface surface(120, 40, kWhite);
    surface.SetPicture(c.picture);
    const Reading reading = c.selection ? service.Read(surface, ReadRequest{c.engine, *c.selection, ColorOrder::Normal})
                                        : service.ReadWhole(surface, c.engine, ColorOrder::Normal);
    EXPECT_EQ(reading.unread, c.expected) << c.name << ": " << UnreadText(reading.unread);
  }
}

TEST_F(ReadingServiceTest, WithoutAFontNothingIsReadAndEarlierMarksAreCleared) {
  MemorySurface surface(120, 40, kWhite);
  surface.SetPicture(Scene());
  surface.SetPixel(1, 1, kStray);

  for (const Engine engine : {Engine::Exact, Engine::Classic}) {
    const Reading reading = service_.Read(surface, ReadRequest{engine, {0, 0, 50, 30}, ColorOrder::Normal});
    EXPECT_EQ(reading.status, ReadStatus::NoFont);
    EXPECT_TRUE(reading.textLines.empty());
    EXPECT_EQ(surface.MarkedCount(), 0U);
  }
}

TEST_F(ReadingServiceTest, EachEngineSaysWhyItCannotReadAFont) {
  const std::string missing = folder_.File("missing.nftr");
  const ReadingFont none = OpenReadingFont(missing);
  EXPECT_NE(ProblemFor(none, Engine::Classic)->find(missing), std::string::npos);
  EXPECT_NE(ProblemFor(none, Engine::Exact)->find(missing), std::string::npos);

  // A tag other than "RTFN": the classic reader would take the file, but its run would read
  // nothing with it.
  const std::string otherTag = WriteFont(testing::MakeNftrBuilder(BlockLetters()).Tag("XTFN"), "tag.nftr");
  const ReadingFont tagged = OpenReadingFont(otherTag);
  EXPECT_FALSE(tagged.classic.has_value());
  EXPECT_NE(ProblemFor(tagged, Engine::Classic)->find("\"XTFN\", not \"RTFN\""), std::string::npos);

  const std::string goodPath = WriteFont(testing::MakeNftrBuilder(BlockLetters()));
  const ReadingFont good = OpenReadingFont(goodPath);
  EXPECT_FALSE(ProblemFor(good, Engine::Classic));
  EXPECT_FALSE(ProblemFor(good, Engine::Exact));

  // A run with one engine opens one side; the other says why it has no font.
  const ReadingFont exactOnly = OpenReadingFont(goodPath, FontSides::ExactOnly);
  EXPECT_FALSE(ProblemFor(exactOnly, Engine::Exact));
  EXPECT_FALSE(exactOnly.classic.has_value());
  EXPECT_NE(ProblemFor(exactOnly, Engine::Classic)->find("exact engine only"), std::string::npos);
  const ReadingFont classicOnly = OpenReadingFont(goodPath, FontSides::ClassicOnly);
  EXPECT_FALSE(ProblemFor(classicOnly, Engine::Classic));
  EXPECT_EQ(classicOnly.exact, nullptr);
  EXPECT_NE(ProblemFor(classicOnly, Engine::Exact)->find("classic engine only"), std::string::npos);
}

// Both programs take a font that some engine reads; an engine that cannot read it has no
// font and names its own reason, and a font no engine reads changes nothing.
TEST_F(ReadingServiceTest, AFontTheClassicReaderRefusesLeavesItsFontInPlace) {
  ReadingService& service = OpenedService();
  service.UseFont(OpenReadingFont(folder_.File("missing.nftr")));
  EXPECT_TRUE(service.HasFont(Engine::Classic));
  EXPECT_TRUE(service.HasFont(Engine::Exact));
  EXPECT_TRUE(service.FontProblem(Engine::Classic).empty());

  const std::string goodPath = WriteFont(testing::MakeNftrBuilder(BlockLetters()));
  service.UseFont(OpenReadingFont(goodPath, FontSides::ExactOnly));
  EXPECT_FALSE(service.HasFont(Engine::Classic));
  EXPECT_TRUE(service.HasFont(Engine::Exact));
  EXPECT_NE(service.FontProblem(Engine::Classic).find("exact engine only"), std::string::npos);
  MemorySurface surface(120, 40, kWhite);
  surface.SetPicture(Scene());
  EXPECT_EQ(service.Read(surface, ReadRequest{Engine::Classic, {8, 8, 70, 28}}).status, ReadStatus::NoFont);
}

}  // namespace
}  // namespace vireon::reading
