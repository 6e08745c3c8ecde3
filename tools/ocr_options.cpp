#include "tools/ocr_options.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <set>

#include "tools/watch_loop.h"
#include "workbench/core/settings_menus.h"

namespace vireon::ocr {
namespace {

// The settings take the values the menu items store: Thickness item N stores -N, Color
// Gap item i stores i x 500000, Color Count item N (index N - 1) stores N - 1.
constexpr std::array<std::string_view, 4> kColorGapNames = {"none", "small", "medium", "large"};
static_assert(kColorGapNames.size() == kColorGapItems.last - kColorGapItems.first + 1);

// The accuracies of "Auto Optimize...", in the order of their items (High is item 1).
constexpr std::array<std::string_view, 3> kAccuracyNames = {"high", "normal", "low"};
static_assert(static_cast<std::size_t>(Accuracy::High) == 1 &&
              static_cast<std::size_t>(Accuracy::Low) == kAccuracyNames.size());

std::optional<int> ParseInteger(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Each option's effect on the options struct. A failure returns what was wrong with the
// value; success returns nothing.
using Apply = std::optional<std::string> (*)(OcrOptions&, std::string_view value);

std::optional<std::string> ApplyFont(OcrOptions& options, std::string_view value) {
  if (value.empty()) return "expects a font file";
  options.fontPath = value;
  return std::nullopt;
}

std::optional<std::string> ApplyRect(OcrOptions& options, std::string_view value) {
  std::array<int, 4> numbers{};
  std::size_t start = 0;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::size_t comma = value.find(',', start);
    const bool last = i + 1 == numbers.size();
    if (last != (comma == std::string_view::npos)) return "expects X1,Y1,X2,Y2, got " + Quoted(value);
    const auto number = ParseInteger(value.substr(start, last ? std::string_view::npos : comma - start));
    if (!number) return "expects four whole numbers X1,Y1,X2,Y2, got " + Quoted(value);
    if (*number < -kMaxCoordinate || *number > kMaxCoordinate) {
      return "coordinates must lie between " + std::to_string(-kMaxCoordinate) + " and " +
             std::to_string(kMaxCoordinate) + ", got " + Quoted(value);
    }
    numbers[i] = *number;
    start = comma + 1;
  }
  options.selection = SelectionPoints{numbers[0], numbers[1], numbers[2], numbers[3]};
  return std::nullopt;
}

std::optional<std::string> ApplyThickness(OcrOptions& options, std::string_view value) {
  const auto index = ParseInteger(value);
  if (!index || !kThicknessItems.Contains(*index)) return "expects a number from 1 to 5, got " + Quoted(value);
  options.settings.thickness = static_cast<std::int16_t>(-*index);
  return std::nullopt;
}

std::optional<std::string> ApplyColorGap(OcrOptions& options, std::string_view value) {
  for (std::size_t index = 0; index < kColorGapNames.size(); ++index) {
    if (value == kColorGapNames[index]) {
      options.settings.colorGap = (kColorGapItems.first + static_cast<std::int32_t>(index)) * kColorGapStep;
      return std::nullopt;
    }
  }
  return "expects none, small, medium or large, got " + Quoted(value);
}

std::optional<std::string> ApplyColorCount(OcrOptions& options, std::string_view value) {
  const auto number = ParseInteger(value);
  if (!number || !kColorCountItems.Contains(*number - 1)) return "expects a number from 1 to 10, got " + Quoted(value);
  options.settings.colorCount = *number - 1;
  return std::nullopt;
}

std::optional<std::string> ApplyReversed(OcrOptions& options, std::string_view) {
  options.order = ColorOrder::Reversed;
  return std::nullopt;
}

std::optional<std::string> ApplyAuto(OcrOptions& options, std::string_view value) {
  for (std::size_t index = 0; index < kAccuracyNames.size(); ++index) {
    if (value == kAccuracyNames[index]) {
      options.autoAccuracy = static_cast<Accuracy>(index + 1);
      return std::nullopt;
    }
  }
  return "expects high, normal or low, got " + Quoted(value);
}

std::optional<std::string> ApplyEngine(OcrOptions& options, std::string_view value) {
  if (value == "exact") {
    options.engine = Engine::Exact;
  } else if (value == "classic") {
    options.engine = Engine::Classic;
  } else {
    return "expects exact or classic, got " + Quoted(value);
  }
  return std::nullopt;
}

std::optional<std::string> ApplyJson(OcrOptions& options, std::string_view) {
  options.format = OutputFormat::JsonLines;
  return std::nullopt;
}

std::optional<std::string> ApplyMarks(OcrOptions& options, std::string_view value) {
  if (value.empty()) return "expects an output file";
  options.marksPattern = value;
  return std::nullopt;
}

std::optional<std::string> ApplyFormat(OcrOptions& options, std::string_view value) {
  if (value == "text") {
    options.format = OutputFormat::PlainText;
  } else if (value == "json") {
    options.format = OutputFormat::JsonLines;
  } else {
    return "expects text or json, got " + Quoted(value);
  }
  return std::nullopt;
}

std::optional<std::string> ApplyJoinLines(OcrOptions& options, std::string_view) {
  options.joining = LineJoining::Joined;
  return std::nullopt;
}

// Times of the watch in milliseconds, up to an hour.
constexpr int kLongestWatchTime = 3'600'000;

std::optional<std::chrono::milliseconds> Milliseconds(std::string_view value, int least) {
  const auto number = ParseInteger(value);
  if (!number || *number < least || *number > kLongestWatchTime) return std::nullopt;
  return std::chrono::milliseconds(*number);
}

std::optional<std::string> ApplyWatch(OcrOptions& options, std::string_view value) {
  Result<WatchArea> area = WatchAreaFromText(value);
  if (!area) return area.error();
  options.watch.area = area.value();
  return std::nullopt;
}

std::optional<std::string> ApplyInterval(OcrOptions& options, std::string_view value) {
  const auto interval = Milliseconds(value, 1);
  if (!interval) return "expects milliseconds from 1 to " + std::to_string(kLongestWatchTime) + ", got " + Quoted(value);
  options.watch.interval = *interval;
  return std::nullopt;
}

std::optional<std::string> ApplySettle(OcrOptions& options, std::string_view value) {
  const auto settle = Milliseconds(value, 0);
  if (!settle) return "expects milliseconds from 0 to " + std::to_string(kLongestWatchTime) + ", got " + Quoted(value);
  options.watch.settle = *settle;
  return std::nullopt;
}

std::optional<std::string> ApplyClipboard(OcrOptions& options, std::string_view) {
  options.watch.clipboard = ClipboardUse::CopyEachText;
  return std::nullopt;
}

std::optional<std::string> ApplyWebSocket(OcrOptions& options, std::string_view value) {
  const auto port = ParseInteger(value);
  if (!port || *port < 1 || *port > 65535) return "expects a port from 1 to 65535, got " + Quoted(value);
  options.watch.websocketPort = static_cast<std::uint16_t>(*port);
  return std::nullopt;
}

std::optional<std::string> ApplyListen(OcrOptions& options, std::string_view value) {
  if (value.empty()) return "expects an address such as 127.0.0.1 or 0.0.0.0";
  options.watch.listenAddress = value;
  return std::nullopt;
}

enum class Takes { Nothing, Value };

// Which engine an option steers. The exact engine takes no settings, and the search
// chooses all four settings itself, so a setting given beside it would be lost. Some
// options only mean something while the screen is watched.
enum class Scope { AnyEngine, ClassicSetting, ClassicSearch, WatchOnly };

struct OptionSpec {
  std::string_view name;
  Takes takes;
  Scope scope;
  Apply apply;
};

// One row per option; a new option is one more row here, one more member of OcrOptions
// and one more paragraph of the usage text.
constexpr std::array<OptionSpec, 19> kOptions = {{
    {"--font", Takes::Value, Scope::AnyEngine, ApplyFont},
    {"--engine", Takes::Value, Scope::AnyEngine, ApplyEngine},
    {"--rect", Takes::Value, Scope::AnyEngine, ApplyRect},
    {"--thickness", Takes::Value, Scope::ClassicSetting, ApplyThickness},
    {"--color-gap", Takes::Value, Scope::ClassicSetting, ApplyColorGap},
    {"--color-count", Takes::Value, Scope::ClassicSetting, ApplyColorCount},
    {"--reversed", Takes::Nothing, Scope::ClassicSetting, ApplyReversed},
    {"--auto", Takes::Value, Scope::ClassicSearch, ApplyAuto},
    {"--json", Takes::Nothing, Scope::AnyEngine, ApplyJson},
    {"--marks", Takes::Value, Scope::AnyEngine, ApplyMarks},
    {"--format", Takes::Value, Scope::AnyEngine, ApplyFormat},
    {"--join-lines", Takes::Nothing, Scope::AnyEngine, ApplyJoinLines},
    {"--watch", Takes::Value, Scope::AnyEngine, ApplyWatch},
    {"--interval", Takes::Value, Scope::WatchOnly, ApplyInterval},
    {"--settle", Takes::Value, Scope::WatchOnly, ApplySettle},
    {"--clipboard", Takes::Nothing, Scope::WatchOnly, ApplyClipboard},
    {"--websocket", Takes::Value, Scope::WatchOnly, ApplyWebSocket},
    {"--listen", Takes::Value, Scope::WatchOnly, ApplyListen},
}};

const OptionSpec* FindOption(std::string_view name) {
  for (const OptionSpec& spec : kOptions) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

ParsedCommandLine UsageError(std::string message) {
  ParsedCommandLine parsed;
  parsed.request = CommandRequest::UsageError;
  parsed.error = std::move(message);
  return parsed;
}

// With several images one marks pattern must name a different file for each of them,
// or later images would silently overwrite earlier marks.
std::optional<std::string> CheckMarksPaths(const OcrOptions& options) {
  if (options.marksPattern.empty() || options.imagePaths.size() < 2) return std::nullopt;
  std::set<std::string> seen;
  for (const std::string& image : options.imagePaths) {
    const std::string path = MarksPathFor(options.marksPattern, image);
    if (!seen.insert(path).second) {
      if (options.marksPattern.find("%n") == std::string::npos) {
        return "--marks: with several images the file name needs %n (the image's name)";
      }
      return "--marks: two images would both write their marks to " + Quoted(path);
    }
  }
  return std::nullopt;
}

// The options given that only the classic engine takes, in command-line order.
struct ClassicOnlyOptions {
  std::vector<std::string_view> settings;
  std::optional<std::string_view> search;
};

// Checked once every option is read, so --engine may come before or after the others.
std::optional<std::string> CheckEngineScope(const OcrOptions& options, const ClassicOnlyOptions& given) {
  if (options.engine == Engine::Exact) {
    const std::string_view first = given.settings.empty() ? given.search.value_or("") : given.settings.front();
    if (!first.empty()) return std::string(first) + ": applies to the classic engine only (add --engine classic)";
  }
  if (given.search && !given.settings.empty()) {
    return std::string(given.settings.front()) + ": cannot be combined with --auto, which tries the settings itself";
  }
  return std::nullopt;
}

// The screen is read instead of images, so what belongs to images or to the screen alone
// must come with the right one.
std::optional<std::string> CheckWatchScope(const OcrOptions& options, std::optional<std::string_view> firstWatchOnly,
                                           bool listenGiven) {
  if (!options.watch.area) {
    if (firstWatchOnly) return std::string(*firstWatchOnly) + ": applies to --watch only";
    return std::nullopt;
  }
  if (!options.imagePaths.empty()) return "--watch reads the screen: give no image files with it";
  if (!options.marksPattern.empty()) return "--marks cannot be combined with --watch";
  if (options.autoAccuracy) return "--auto cannot be combined with --watch: it would search at every reading";
  if (listenGiven && !options.watch.websocketPort) return "--listen: needs --websocket PORT";
  return std::nullopt;
}

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const std::string> arguments) {
  ParsedCommandLine parsed;
  OcrOptions& options = parsed.options;
  ClassicOnlyOptions classicOnly;
  std::optional<std::string_view> firstWatchOnly;
  bool listenGiven = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      options.imagePaths.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "--help" || argument == "-h") {
      parsed.request = CommandRequest::ShowHelp;
      return parsed;
    }
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const OptionSpec* spec = FindOption(name);
    if (spec == nullptr) return UsageError("unknown option " + Quoted(name));

    std::string_view value;
    if (spec->takes == Takes::Value) {
      if (equals != std::string_view::npos) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      } else {
        return UsageError(std::string(name) + ": a value is missing");
      }
    } else if (equals != std::string_view::npos) {
      return UsageError(std::string(name) + ": takes no value");
    }
    if (const auto problem = spec->apply(options, value)) return UsageError(std::string(name) + ": " + *problem);
    if (spec->scope == Scope::ClassicSetting) classicOnly.settings.push_back(spec->name);
    if (spec->scope == Scope::ClassicSearch) classicOnly.search = spec->name;
    if (spec->scope == Scope::WatchOnly && !firstWatchOnly) firstWatchOnly = spec->name;
    if (spec->name == "--listen") listenGiven = true;
  }

  if (options.fontPath.empty()) return UsageError("no font given: --font FONT.nftr is required");
  if (options.imagePaths.empty() && !options.watch.area) return UsageError("no image given");
  if (const auto problem = CheckWatchScope(options, firstWatchOnly, listenGiven)) return UsageError(*problem);
  if (const auto problem = CheckEngineScope(options, classicOnly)) return UsageError(*problem);
  if (const auto problem = CheckMarksPaths(options)) return UsageError(*problem);
  parsed.request = CommandRequest::Run;
  return parsed;
}

std::string_view AccuracyName(Accuracy accuracy) {
  return kAccuracyNames.at(static_cast<std::size_t>(accuracy) - 1);
}

std::string MarksPathFor(std::string_view pattern, std::string_view imagePath) {
  const std::string name = std::filesystem::path(imagePath).stem().string();
  std::string path;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 'n' || pattern[i + 1] == '%')) {
      path += pattern[i + 1] == 'n' ? name : "%";
      ++i;
    } else {
      path += pattern[i];
    }
  }
  return path;
}

std::string UsageText() {
  return R"(Usage: vireon-ocr --font FONT.nftr [options] IMAGE...
       vireon-ocr --font FONT.nftr --watch X,Y,WIDTH,HEIGHT [options]

Reads the text in screenshots (BMP or PNG) with the game's NFTR bitmap font.

Options:
  --font FONT.nftr        the NFTR font to match against (required)
  --engine ENGINE         exact (default): matches whole glyphs where the font puts
                          them, picks the ink colours itself and reads spaces;
                          classic: reads the way the window does when a rectangle is
                          dragged over the screenshot, steered by the options below
  --rect X1,Y1,X2,Y2      the selection: (X1,Y1) is where the drag starts, (X2,Y2) where
                          it is released, in image pixels, edges included; default the
                          whole image. Pixels beyond the image read as -1 (classic) or
                          as background (exact). Without it the exact engine finds
                          every block of text itself and prints the blocks top to
                          bottom, then left to right, an empty line between them.
  --format FORMAT         text (default) or json; --format json is --json
  --join-lines            join each text's lines into one: a space between Latin words,
                          nothing between Japanese or Chinese characters
  --json                  one JSON object per image and line: file, engine, text, rect,
                          the number of marked pixels, and per engine: classic the
                          settings and the boxes; exact the scale and the characters,
                          and without --rect the blocks, each with its box, lines and
                          characters
  --marks OUT.png         write the screenshot with the ink pixels marked; with several
                          images OUT must hold %n, which becomes each image's name.
                          Classic marks each box's ink as the window does; exact marks
                          the ink of each character read in 0x7FFFFF (R 255, G 255,
                          B 127) and that of each placeholder (ink no glyph explains, or
                          a glyph without a character) in red.
  -h, --help              show this text

Classic engine only (with --engine classic; with the exact engine they are an error):
  --thickness N           blank columns between characters, 1 to 5 (default 2)
  --color-gap GAP         none, small, medium or large (default none)
  --color-count N         how many of the sorted colours count as ink, 1 to 10 (default 1)
  --reversed              take the ink from the highest colours instead of the lowest
  --auto ACCURACY         high, normal or low: search the four settings above as "Auto
                          Optimize..." does, from that accuracy (level 1, 2 or 3) down
                          to level 4, and stop at the first result. Prints that result's
                          text; --json adds the settings found and "auto": accuracy,
                          level reached, found. When nothing is found the text is empty
                          and a line on standard error says so. Not with the four
                          options above, which it sets itself.

Reading the screen as a game runs (X11; a Wayland session does not allow it):
  --watch X,Y,W,H         read this area of the screen, in screen pixels, again and
                          again until interrupted (Ctrl+C), and write each new text once
                          it has settled: as text, or with --format json one line
                          {"time", "text"} with the time in UTC. Dialogue that adds a
                          line below the last gives only the added line. --rect is then
                          a selection within the area. No image files, --marks or --auto.
  --interval MS           how often the area is read, in milliseconds (default 200)
  --settle MS             how long a text must stay unchanged to count as complete, in
                          milliseconds (default 400), so dialogue typed out letter by
                          letter is written once, whole
  --clipboard             also put each new text on the clipboard
  --websocket PORT        also send each new text to every WebSocket client on PORT, as
                          one text message (for reading-aid pages in a browser)
  --listen ADDRESS        the address --websocket listens on (default 127.0.0.1, this
                          computer only; 0.0.0.0 for every network)

Without --json the text of each image is written as UTF-8, one line per text line; with
several images each text follows a line "==> IMAGE <==".

Exit status: 0 when every image was read and recognised (also when --auto found
nothing) or the watch was interrupted, 1 when the font or an image could not be read
(the other images are still processed) or the screen or the port cannot be used, 2 for
a usage error.
)";
}

}  // namespace vireon::ocr
