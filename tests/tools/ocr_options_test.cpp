#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/ocr_options.h"

namespace vireon::ocr {
namespace {

ParsedCommandLine Parse(std::vector<std::string> arguments) { return ParseCommandLine(arguments); }

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& test) {
  return test.param.name;
}

struct ValidCase {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> images;
  std::int16_t thickness;
  std::int32_t colorGap;
  std::int32_t colorCount;
  ColorOrder order;
  OutputFormat format;
  std::optional<PixelRect> selection;
  std::string marks;
};

class ValidCommandLine : public ::testing::TestWithParam<ValidCase> {};

TEST_P(ValidCommandLine, FillsTheOptionsAsTheMenusStoreThem) {
  const ValidCase& c = GetParam();
  const ParsedCommandLine parsed = Parse(c.arguments);
  ASSERT_EQ(parsed.request, CommandRequest::Run) << parsed.error;
  const OcrOptions& options = parsed.options;
  EXPECT_EQ(options.fontPath, "f.nftr");
  EXPECT_EQ(options.imagePaths, c.images);
  EXPECT_EQ(options.settings.thickness, c.thickness);
  EXPECT_EQ(options.settings.colorGap, c.colorGap);
  EXPECT_EQ(options.settings.colorCount, c.colorCount);
  EXPECT_EQ(options.order, c.order);
  EXPECT_EQ(options.format, c.format);
  ASSERT_EQ(options.selection.has_value(), c.selection.has_value());
  if (c.selection) {
    EXPECT_EQ(*options.selection, *c.selection);
  }
  EXPECT_EQ(options.marksPattern, c.marks);
}

constexpr auto N = ColorOrder::Normal;
constexpr auto R = ColorOrder::Reversed;
constexpr auto Plain = OutputFormat::PlainText;
constexpr auto Json = OutputFormat::JsonLines;

INSTANTIATE_TEST_SUITE_P(
    Options, ValidCommandLine,
    ::testing::Values(
        ValidCase{"Defaults", {"--font", "f.nftr", "a.bmp"}, {"a.bmp"}, -2, 0, 0, N, Plain, std::nullopt, ""},
        ValidCase{"Highest",
                  {"--thickness", "5", "--color-gap", "large", "--color-count", "10", "--reversed", "--json", "--font",
                   "f.nftr", "--engine", "classic", "a.bmp"},
                  {"a.bmp"}, -5, 1500000, 9, R, Json, std::nullopt, ""},
        ValidCase{"Lowest",
                  {"--engine=classic", "--thickness=1", "--color-gap=small", "--color-count=1", "--font=f.nftr",
                   "a.bmp"},
                  {"a.bmp"}, -1, 500000, 0, N, Plain, std::nullopt, ""},
        ValidCase{"MediumGap", {"--font", "f.nftr", "--engine", "classic", "--color-gap", "medium", "a.bmp"}, {"a.bmp"},
                  -2, 1000000, 0, N, Plain, std::nullopt, ""},
        // A rectangle dragged from its bottom-right corner is the same rectangle.
        ValidCase{"RectAsDragged", {"--font", "f.nftr", "--rect", "30,20,-5,4", "a.bmp"}, {"a.bmp"}, -2, 0, 0, N, Plain,
                  PixelRect{-5, 4, 30, 20}, ""},
        ValidCase{"ImagesBetweenOptions",
                  {"a.bmp", "--font", "f.nftr", "b.png", "--marks", "m/%n.png", "c.bmp"},
                  {"a.bmp", "b.png", "c.bmp"}, -2, 0, 0, N, Plain, std::nullopt, "m/%n.png"},
        ValidCase{"DashesEndOptions", {"--font", "f.nftr", "--", "--json", "-"}, {"--json", "-"}, -2, 0, 0, N, Plain,
                  std::nullopt, ""}),
    CaseName<ValidCase>);

struct EngineCase {
  const char* name;
  std::vector<std::string> arguments;
  Engine engine;
  std::optional<Accuracy> search;
};

class EngineChoice : public ::testing::TestWithParam<EngineCase> {};

TEST_P(EngineChoice, PicksTheEngineAndTheSearch) {
  const EngineCase& c = GetParam();
  const ParsedCommandLine parsed = Parse(c.arguments);
  ASSERT_EQ(parsed.request, CommandRequest::Run) << parsed.error;
  EXPECT_EQ(parsed.options.engine, c.engine);
  EXPECT_EQ(parsed.options.autoAccuracy, c.search);
}

INSTANTIATE_TEST_SUITE_P(
    Options, EngineChoice,
    ::testing::Values(EngineCase{"ExactByDefault", {"--font", "f", "a.bmp"}, Engine::Exact, std::nullopt},
                      EngineCase{"Exact", {"--engine", "exact", "--font", "f", "a.bmp"}, Engine::Exact, std::nullopt},
                      // The last --engine wins, and settings given before it count.
                      EngineCase{"ClassicLast",
                                 {"--reversed", "--engine=exact", "--engine", "classic", "--font", "f", "a.bmp"},
                                 Engine::Classic, std::nullopt},
                      EngineCase{"AutoHigh", {"--auto", "high", "--engine", "classic", "--font", "f", "a.bmp"},
                                 Engine::Classic, Accuracy::High},
                      EngineCase{"AutoNormal", {"--engine", "classic", "--auto=normal", "--font", "f", "a.bmp"},
                                 Engine::Classic, Accuracy::Normal},
                      EngineCase{"AutoLow", {"--engine", "classic", "--font", "f", "--auto", "low", "a.bmp"},
                                 Engine::Classic, Accuracy::Low}),
    CaseName<EngineCase>);

struct UsageCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;  // part of the error
};

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, AreRefusedWithAReason) {
  const ParsedCommandLine parsed = Parse(GetParam().arguments);
  EXPECT_EQ(parsed.request, CommandRequest::UsageError);
  EXPECT_NE(parsed.error.find(GetParam().message), std::string::npos) << parsed.error;
}

INSTANTIATE_TEST_SUITE_P(
    Options, UsageErrors,
    ::testing::Values(
        UsageCase{"Nothing", {}, "no font"},
        UsageCase{"NoImage", {"--font", "f.nftr"}, "no image"},
        UsageCase{"NoFont", {"a.bmp"}, "no font"},
        UsageCase{"FontWithoutValue", {"a.bmp", "--font"}, "--font: a value is missing"},
        UsageCase{"EmptyFont", {"--font=", "a.bmp"}, "--font: expects a font file"},
        UsageCase{"UnknownOption", {"--font", "f", "--colour-gap", "none", "a.bmp"}, "unknown option \"--colour-gap\""},
        UsageCase{"UnknownShortOption", {"--font", "f", "-x", "a.bmp"}, "unknown option \"-x\""},
        UsageCase{"FlagWithValue", {"--font", "f", "--json=yes", "a.bmp"}, "--json: takes no value"},
        UsageCase{"ThicknessZero", {"--font", "f", "--thickness", "0", "a.bmp"}, "--thickness: expects a number from 1 to 5"},
        UsageCase{"ThicknessSix", {"--font", "f", "--thickness", "6", "a.bmp"}, "--thickness: expects"},
        UsageCase{"ThicknessWord", {"--font", "f", "--thickness", "two", "a.bmp"}, "got \"two\""},
        UsageCase{"ThicknessTrailing", {"--font", "f", "--thickness", "2x", "a.bmp"}, "got \"2x\""},
        UsageCase{"GapNumber", {"--font", "f", "--color-gap", "500000", "a.bmp"}, "none, small, medium or large"},
        UsageCase{"GapCase", {"--font", "f", "--color-gap", "Large", "a.bmp"}, "--color-gap"},
        UsageCase{"CountZero", {"--font", "f", "--color-count", "0", "a.bmp"}, "from 1 to 10"},
        UsageCase{"CountEleven", {"--font", "f", "--color-count", "11", "a.bmp"}, "from 1 to 10"},
        UsageCase{"RectThree", {"--font", "f", "--rect", "1,2,3", "a.bmp"}, "X1,Y1,X2,Y2"},
        UsageCase{"RectFive", {"--font", "f", "--rect", "1,2,3,4,5", "a.bmp"}, "X1,Y1,X2,Y2"},
        UsageCase{"RectEmptyNumber", {"--font", "f", "--rect", "1,,3,4", "a.bmp"}, "four whole numbers"},
        UsageCase{"RectFraction", {"--font", "f", "--rect", "1.5,2,3,4", "a.bmp"}, "four whole numbers"},
        UsageCase{"RectHuge", {"--font", "f", "--rect", "0,0,2000000,4", "a.bmp"}, "between -1000000 and 1000000"},
        UsageCase{"RectOverflow", {"--font", "f", "--rect", "0,0,99999999999,4", "a.bmp"}, "four whole numbers"},
        UsageCase{"MarksOneFileForTwo", {"--font", "f", "--marks", "out.png", "a.bmp", "b.bmp"}, "needs %n"},
        UsageCase{"MarksSameName", {"--font", "f", "--marks", "%n.png", "x/a.bmp", "y/a.bmp"}, "both write"},
        UsageCase{"EngineUnknown", {"--font", "f", "--engine", "fast", "a.bmp"}, "--engine: expects exact or classic"},
        UsageCase{"EngineMissing", {"--font", "f", "a.bmp", "--engine"}, "--engine: a value is missing"},
        UsageCase{"AutoUnknown", {"--engine", "classic", "--font", "f", "--auto", "best", "a.bmp"},
                  "--auto: expects high, normal or low, got \"best\""},
        UsageCase{"AutoNumber", {"--engine", "classic", "--font", "f", "--auto", "2", "a.bmp"}, "--auto: expects"},
        UsageCase{"AutoCase", {"--engine", "classic", "--font", "f", "--auto", "High", "a.bmp"}, "--auto: expects"},
        UsageCase{"AutoEmpty", {"--engine", "classic", "--font", "f", "--auto=", "a.bmp"}, "--auto: expects"},
        UsageCase{"AutoMissing", {"--engine", "classic", "--font", "f", "a.bmp", "--auto"},
                  "--auto: a value is missing"},
        // Options of the classic engine are refused by the exact engine, the default.
        UsageCase{"ThicknessWithExact", {"--font", "f", "--thickness", "3", "a.bmp"},
                  "--thickness: applies to the classic engine only"},
        UsageCase{"ReversedWithExact", {"--font", "f", "--reversed", "--engine", "exact", "a.bmp"},
                  "--reversed: applies to the classic engine only"},
        UsageCase{"AutoWithExact", {"--font", "f", "--auto", "normal", "a.bmp"},
                  "--auto: applies to the classic engine only"},
        UsageCase{"ClassicThenExact",
                  {"--engine", "classic", "--color-gap", "small", "--engine", "exact", "--font", "f", "a.bmp"},
                  "--color-gap: applies to the classic engine only"},
        // The search sets every setting itself.
        UsageCase{"AutoWithCount",
                  {"--engine", "classic", "--auto", "low", "--color-count", "3", "--font", "f", "a.bmp"},
                  "--color-count: cannot be combined with --auto"},
        UsageCase{"JobsZero", {"--font", "f", "--jobs", "0", "a.bmp"}, "--jobs: expects a number from 1 to 256, got \"0\""},
        UsageCase{"JobsNotANumber", {"--font", "f", "--jobs=many", "a.bmp"},
                  "--jobs: expects a number from 1 to 256, got \"many\""},
        UsageCase{"FormatUnknown", {"--font", "f", "--format", "csv", "a.bmp"},
                  "--format: expects text, json, tsv, codes or srt, got \"csv\""},
        UsageCase{"JsonBesideTsv", {"--font", "f", "--json", "--format", "tsv", "a.bmp"},
                  "--json: cannot be combined with --format tsv"},
        UsageCase{"OutputDirWithTsv", {"--font", "f", "--output-dir", "d", "--format", "tsv", "a.bmp"},
                  "--output-dir: writes text files"},
        UsageCase{"OutputDirEmpty", {"--font", "f", "--output-dir=", "a.bmp"}, "--output-dir: expects a folder"},
        UsageCase{"UniqueWithValue", {"--font", "f", "--unique=yes", "a.bmp"}, "--unique: takes no value"},
        UsageCase{"AutoAfterReversed", {"--engine", "classic", "--reversed", "--auto", "high", "--font", "f", "a.bmp"},
                  "--reversed: cannot be combined with --auto"},
        // Watching the screen: the area, and the options that belong to it alone.
        UsageCase{"WatchWithImage", {"--font", "f", "--watch", "0,0,10,10", "a.bmp"},
                  "--watch: reads the screen and takes no image, got \"a.bmp\""},
        UsageCase{"WatchWithImageAfterDashes", {"--font", "f", "--watch", "0,0,10,10", "--", "a.bmp"},
                  "--watch: reads the screen and takes no image"},
        UsageCase{"WatchZeroWidth", {"--font", "f", "--watch", "0,0,0,10"},
                  "--watch: the width and height must lie between 1 and 1000000, got \"0,0,0,10\""},
        UsageCase{"WatchNegativeHeight", {"--font", "f", "--watch", "5,5,10,-5"}, "--watch: the width and height"},
        UsageCase{"WatchNegativeCorner", {"--font", "f", "--watch", "-1,0,10,10"}, "--watch: X and Y must lie between 0"},
        UsageCase{"WatchThreeNumbers", {"--font", "f", "--watch", "0,0,10"},
                  "--watch: expects four whole numbers X,Y,WIDTH,HEIGHT, got \"0,0,10\""},
        UsageCase{"WatchSizeAsX", {"--font", "f", "--watch", "0,0,640x480"}, "--watch: expects four whole numbers"},
        UsageCase{"WatchMissing", {"--font", "f", "--watch"}, "--watch: a value is missing"},
        UsageCase{"WatchWithoutFont", {"--watch", "0,0,10,10"}, "no font"},
        UsageCase{"WatchWithMarks", {"--font", "f", "--marks", "m.png", "--watch", "0,0,10,10"},
                  "--marks: reads or writes files, which --watch does not"},
        UsageCase{"WatchWithOutputDir", {"--font", "f", "--watch", "0,0,10,10", "--output-dir", "d"},
                  "--output-dir: reads or writes files"},
        UsageCase{"WatchWithTsv", {"--font", "f", "--watch", "0,0,10,10", "--format", "tsv"},
                  "--watch: prints text or json only"},
        UsageCase{"WebsocketWithoutWatch", {"--font", "f", "--websocket", "6677", "a.bmp"},
                  "--websocket: works with --watch only"},
        UsageCase{"ClipboardWithoutWatch", {"--font", "f", "a.bmp", "--clipboard"}, "--clipboard: works with --watch only"},
        UsageCase{"SettleWithoutWatch", {"--font", "f", "--settle", "100", "a.bmp"}, "--settle: works with --watch only"},
        UsageCase{"ListenWithoutWebsocket", {"--font", "f", "--watch", "0,0,10,10", "--listen", "0.0.0.0"},
                  "--listen: says where --websocket listens, and --websocket is not given"},
        UsageCase{"ListenEmpty", {"--font", "f", "--watch", "0,0,10,10", "--websocket", "1", "--listen="},
                  "--listen: expects an address"},
        UsageCase{"ClipboardWithValue", {"--font", "f", "--watch", "0,0,10,10", "--clipboard=yes"},
                  "--clipboard: takes no value"},
        UsageCase{"IntervalZero", {"--font", "f", "--watch", "0,0,10,10", "--interval", "0"},
                  "--interval: expects milliseconds from 1 to 3600000, got \"0\""},
        UsageCase{"IntervalFraction", {"--font", "f", "--watch", "0,0,10,10", "--interval", "0.5"}, "--interval: expects"},
        UsageCase{"SettleNegative", {"--font", "f", "--watch", "0,0,10,10", "--settle", "-1"},
                  "--settle: expects milliseconds from 0"},
        UsageCase{"WebsocketPortZero", {"--font", "f", "--watch", "0,0,10,10", "--websocket", "0"},
                  "--websocket: expects a port from 1 to 65535, got \"0\""},
        UsageCase{"WebsocketPortTooHigh", {"--font", "f", "--watch", "0,0,10,10", "--websocket", "65536"},
                  "--websocket: expects a port"},
        UsageCase{"WebsocketMissing", {"--font", "f", "--watch", "0,0,10,10", "--websocket"},
                  "--websocket: a value is missing"},
        // Who may take the texts, and the page opened for them.
        UsageCase{"AllowOriginWithPath", {"--font", "f", "--watch", "0,0,10,10", "--websocket", "1", "--allow-origin",
                                          "https://example.org/page"},
                  "--allow-origin: \"https://example.org/page\" is no origin"},
        UsageCase{"AllowOriginSecondBad",
                  {"--font", "f", "--watch", "0,0,10,10", "--websocket", "1", "--allow-origin", "null", "--allow-origin",
                   "example.org"},
                  "--allow-origin: \"example.org\" is no origin"},
        UsageCase{"AllowOriginEmpty", {"--font", "f", "--watch", "0,0,10,10", "--websocket", "1", "--allow-origin="},
                  "--allow-origin: \"\" is no origin"},
        UsageCase{"AllowOriginMissing", {"--font", "f", "--watch", "0,0,10,10", "--websocket", "1", "--allow-origin"},
                  "--allow-origin: a value is missing"},
        UsageCase{"AllowOriginWithoutWatch", {"--font", "f", "--allow-origin", "null", "a.bmp"},
                  "--allow-origin: works with --watch only"},
        UsageCase{"AllowOriginWithoutWebsocket", {"--font", "f", "--watch", "0,0,10,10", "--allow-origin", "null"},
                  "--allow-origin: lets pages take the texts --websocket serves, and --websocket is not given"},
        UsageCase{"OpenPageWithoutWebsocket", {"--font", "f", "--watch", "0,0,10,10", "--open-page"},
                  "--open-page: opens the page --websocket serves, and --websocket is not given"},
        // Listing the fonts of a ROM reads that file alone.
        UsageCase{"ListFontsEmpty", {"--list-fonts="}, "--list-fonts: expects a ROM image"},
        UsageCase{"ListFontsWithImage", {"--list-fonts", "g.nds", "a.bmp"},
                  "--list-fonts: lists the fonts of one file and takes no image, got \"a.bmp\""},
        UsageCase{"ListFontsWithFont", {"--font", "f", "--list-fonts", "g.nds"}, "--font: does not apply to --list-fonts"},
        UsageCase{"ListFontsWithWatch", {"--list-fonts", "g.nds", "--watch", "0,0,1,1"},
                  "--watch: does not apply to --list-fonts"},
        UsageCase{"ListFontsAsTsv", {"--list-fonts", "g.nds", "--format", "tsv"}, "--list-fonts: prints text or json only"},
        UsageCase{"OpenPageWithValue", {"--font", "f", "--watch", "0,0,10,10", "--websocket", "1", "--open-page=yes"},
                  "--open-page: takes no value"}),
    CaseName<UsageCase>);

TEST(Options, BatchOptionsFillTheOptions) {
  const ParsedCommandLine parsed =
      Parse({"--font", "f", "--format", "codes", "--unique", "--export-table=t.tbl", "shots", "--output-dir", "out"});
  // --output-dir beside codes is refused; the rest is read as given.
  EXPECT_EQ(parsed.request, CommandRequest::UsageError);
  const ParsedCommandLine run = Parse({"--font", "f", "--format", "codes", "--unique", "--export-table=t.tbl", "shots"});
  ASSERT_EQ(run.request, CommandRequest::Run) << run.error;
  EXPECT_EQ(run.options.format, OutputFormat::Codes);
  EXPECT_EQ(run.options.repeats, Repeats::LeftOut);
  EXPECT_EQ(run.options.tablePath, "t.tbl");
  EXPECT_EQ(run.options.imagePaths, std::vector<std::string>{"shots"});
  // A table alone needs no image.
  EXPECT_EQ(Parse({"--font", "f", "--export-table", "t.tbl"}).request, CommandRequest::Run);
}

struct WatchCase {
  const char* name;
  std::vector<std::string> arguments;
  PixelRect area;
  int interval;
  int settle;
  bool clipboard;
  std::optional<std::uint16_t> port;
  std::string listen;
  OutputFormat format;
};

class WatchCommandLine : public ::testing::TestWithParam<WatchCase> {};

TEST_P(WatchCommandLine, FillsTheWatchOptions) {
  const WatchCase& c = GetParam();
  const ParsedCommandLine parsed = Parse(c.arguments);
  ASSERT_EQ(parsed.request, CommandRequest::Run) << parsed.error;
  const WatchOptions& watch = parsed.options.watch;
  ASSERT_TRUE(watch.area.has_value());
  EXPECT_EQ(*watch.area, c.area);
  EXPECT_EQ(watch.intervalMs, c.interval);
  EXPECT_EQ(watch.settleMs, c.settle);
  EXPECT_EQ(watch.clipboard, c.clipboard);
  EXPECT_EQ(watch.websocketPort, c.port);
  EXPECT_EQ(watch.listenAddress, c.listen);
  EXPECT_EQ(parsed.options.format, c.format);
  EXPECT_TRUE(parsed.options.imagePaths.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Options, WatchCommandLine,
    ::testing::Values(
        WatchCase{"Defaults", {"--font", "f", "--watch", "10,20,300,200"}, PixelRect::Sized(10, 20, 300, 200), 200, 400, false,
                  std::nullopt, "", Plain},
        WatchCase{"Everything",
                  {"--websocket", "6677", "--listen", "0.0.0.0", "--clipboard", "--interval=50", "--settle", "0",
                   "--json", "--join-lines", "--font", "f", "--watch=0,0,1,1"},
                  PixelRect::Sized(0, 0, 1, 1), 50, 0, true, std::uint16_t{6677}, "0.0.0.0", Json},
        WatchCase{"HighestValues",
                  {"--font", "f", "--watch", "1000000,1000000,1000000,1000000", "--interval", "3600000", "--settle",
                   "3600000", "--websocket", "65535", "--format", "text"},
                  PixelRect::Sized(1000000, 1000000, 1000000, 1000000), 3600000, 3600000, false, std::uint16_t{65535}, "", Plain},
        // The classic engine and its settings read the screen as they read a picture.
        WatchCase{"ClassicEngine",
                  {"--font", "f", "--engine", "classic", "--thickness", "3", "--rect", "0,0,9,9", "--watch", "5,5,10,10"},
                  PixelRect::Sized(5, 5, 10, 10), 200, 400, false, std::nullopt, "", Plain}),
    CaseName<WatchCase>);

TEST(Options, EachAllowedOriginIsKeptInTheFormBrowsersSend) {
  const ParsedCommandLine parsed =
      Parse({"--font", "f", "--watch", "0,0,1,1", "--allow-origin", "HTTPS://Example.org:443", "--websocket", "6677",
             "--allow-origin=null", "--open-page", "--allow-origin", "http://192.168.1.20:8080", "--allow-origin",
             "https://example.org"});
  ASSERT_EQ(parsed.request, CommandRequest::Run) << parsed.error;
  // The default port and the case are the browser's; a repeat adds nothing.
  EXPECT_EQ(parsed.options.watch.allowedOrigins,
            (std::vector<std::string>{"https://example.org", "null", "http://192.168.1.20:8080"}));
  EXPECT_TRUE(parsed.options.watch.openPage);

  const ParsedCommandLine plain = Parse({"--font", "f", "--watch", "0,0,1,1", "--websocket", "6677"});
  ASSERT_EQ(plain.request, CommandRequest::Run) << plain.error;
  EXPECT_TRUE(plain.options.watch.allowedOrigins.empty());
  EXPECT_FALSE(plain.options.watch.openPage);
}

TEST(Options, ListFontsNeedsNoFontAndNoImage) {
  const ParsedCommandLine parsed = Parse({"--json", "--list-fonts", "game.nds"});
  ASSERT_EQ(parsed.request, CommandRequest::Run) << parsed.error;
  EXPECT_EQ(parsed.options.listFontsPath, "game.nds");
  EXPECT_EQ(parsed.options.format, OutputFormat::JsonLines);
}

TEST(Options, HelpWinsOverEverythingElse) {
  EXPECT_EQ(Parse({"--help"}).request, CommandRequest::ShowHelp);
  EXPECT_EQ(Parse({"--font", "f", "-h", "--bogus"}).request, CommandRequest::ShowHelp);
}

TEST(Options, UsageTextNamesEveryOption) {
  const std::string usage = UsageText();
  for (const char* option : {"--font", "--engine", "--rect", "--thickness", "--color-gap", "--color-count",
                             "--reversed", "--auto", "--json", "--marks", "--help", "--format", "--unique",
                             "--output-dir", "--export-table", "--watch", "--interval", "--settle", "--clipboard",
                             "--websocket", "--listen", "--allow-origin", "--open-page", "--list-fonts"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

struct MarksCase {
  const char* pattern;
  const char* image;
  const char* expected;
};

TEST(Options, MarksPathTakesTheImageNameWithoutItsLastExtension) {
  const MarksCase cases[] = {
      {"out.png", "shots/a.bmp", "out.png"},
      {"marks/%n-marks.png", "shots/level.v2.bmp", "marks/level.v2-marks.png"},
      {"%n%n.png", "a", "aa.png"},
      {"100%%-%n.png", "x.png", "100%-x.png"},
      {"%x%", "a.bmp", "%x%"},
  };
  for (const MarksCase& c : cases) EXPECT_EQ(MarksPathFor(c.pattern, c.image), c.expected) << c.pattern;
}

}  // namespace
}  // namespace vireon::ocr
