#include "tools/ocr_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <set>
#include <utility>

#include <CLI/CLI.hpp>
#include <QString>

#include "platform/qt/origin_rule.h"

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
  if (options.fontPath.empty()) {
    options.fontPath = value;
  } else {
    options.moreFontPaths.emplace_back(value);
  }
  return std::nullopt;
}

std::optional<std::string> ApplyAllFonts(OcrOptions& options, std::string_view) {
  options.romFonts = RomFonts::All;
  return std::nullopt;
}

// "A,B,C,D" as four whole numbers; nothing when there are more, fewer or other values.
std::optional<std::array<int, 4>> FourNumbers(std::string_view value) {
  std::array<int, 4> numbers{};
  std::size_t start = 0;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::size_t comma = value.find(',', start);
    const bool last = i + 1 == numbers.size();
    if (last != (comma == std::string_view::npos)) return std::nullopt;
    const auto number = ParseInteger(value.substr(start, last ? std::string_view::npos : comma - start));
    if (!number) return std::nullopt;
    numbers[i] = *number;
    start = comma + 1;
  }
  return numbers;
}

std::optional<std::string> ApplyRect(OcrOptions& options, std::string_view value) {
  const auto numbers = FourNumbers(value);
  if (!numbers) return "expects four whole numbers X1,Y1,X2,Y2, got " + Quoted(value);
  for (const int number : *numbers) {
    if (number < -kMaxCoordinate || number > kMaxCoordinate) {
      return "coordinates must lie between " + std::to_string(-kMaxCoordinate) + " and " +
             std::to_string(kMaxCoordinate) + ", got " + Quoted(value);
    }
  }
  // The drag's direction changes nothing the engines read.
  const auto [anchorX, anchorY, releaseX, releaseY] = *numbers;
  options.selection = PixelRect::Ordered(anchorX, anchorY, releaseX, releaseY);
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

// Output formats by the names --format takes, in the order the usage text lists them.
constexpr std::array<std::pair<std::string_view, OutputFormat>, 5> kFormatNames = {{
    {"text", OutputFormat::PlainText},
    {"json", OutputFormat::JsonLines},
    {"tsv", OutputFormat::Tsv},
    {"codes", OutputFormat::Codes},
    {"srt", OutputFormat::SubRip},
}};

std::optional<std::string> ApplyFormat(OcrOptions& options, std::string_view value) {
  for (const auto& [name, format] : kFormatNames) {
    if (value == name) {
      options.format = format;
      return std::nullopt;
    }
  }
  return "expects text, json, tsv, codes or srt, got " + Quoted(value);
}

std::optional<std::string> ApplyJson(OcrOptions& options, std::string_view) {
  options.format = OutputFormat::JsonLines;
  return std::nullopt;
}

std::optional<std::string> ApplyUnique(OcrOptions& options, std::string_view) {
  options.repeats = Repeats::LeftOut;
  return std::nullopt;
}

std::optional<std::string> ApplyJoinLines(OcrOptions& options, std::string_view) {
  options.joining = LineJoining::Joined;
  return std::nullopt;
}

std::optional<std::string> ApplyOutputDir(OcrOptions& options, std::string_view value) {
  if (value.empty()) return "expects a folder";
  options.outputDir = value;
  return std::nullopt;
}

std::optional<std::string> ApplyExportTable(OcrOptions& options, std::string_view value) {
  if (value.empty()) return "expects an output file";
  options.tablePath = value;
  return std::nullopt;
}

std::optional<std::string> ApplyMarks(OcrOptions& options, std::string_view value) {
  if (value.empty()) return "expects an output file";
  options.marksPattern = value;
  return std::nullopt;
}

std::optional<std::string> ApplyJobs(OcrOptions& options, std::string_view value) {
  const auto number = ParseInteger(value);
  if (!number || *number < 1 || *number > static_cast<int>(kMaxJobs)) {
    return "expects a number from 1 to " + std::to_string(kMaxJobs) + ", got " + Quoted(value);
  }
  options.jobs = static_cast<unsigned>(*number);
  return std::nullopt;
}

// Reading the screen: how often, how long a text must stand, and where it goes besides
// standard output.
constexpr int kMaxMilliseconds = 3'600'000;

std::optional<std::string> ApplyWatch(OcrOptions& options, std::string_view value) {
  const auto numbers = FourNumbers(value);
  if (!numbers) return "expects four whole numbers X,Y,WIDTH,HEIGHT, got " + Quoted(value);
  const auto [left, top, width, height] = *numbers;
  if (left < 0 || top < 0 || left > kMaxCoordinate || top > kMaxCoordinate) {
    return "X and Y must lie between 0 and " + std::to_string(kMaxCoordinate) + ", got " + Quoted(value);
  }
  if (width < 1 || height < 1 || width > kMaxCoordinate || height > kMaxCoordinate) {
    return "the width and height must lie between 1 and " + std::to_string(kMaxCoordinate) + ", got " + Quoted(value);
  }
  options.watch.area = PixelRect::Sized(left, top, width, height);
  return std::nullopt;
}

std::optional<int> Milliseconds(std::string_view value, int lowest) {
  const auto number = ParseInteger(value);
  if (!number || *number < lowest || *number > kMaxMilliseconds) return std::nullopt;
  return number;
}

std::optional<std::string> ApplyInterval(OcrOptions& options, std::string_view value) {
  const auto interval = Milliseconds(value, 1);
  if (!interval) return "expects milliseconds from 1 to " + std::to_string(kMaxMilliseconds) + ", got " + Quoted(value);
  options.watch.intervalMs = *interval;
  return std::nullopt;
}

std::optional<std::string> ApplySettle(OcrOptions& options, std::string_view value) {
  const auto settle = Milliseconds(value, 0);
  if (!settle) return "expects milliseconds from 0 to " + std::to_string(kMaxMilliseconds) + ", got " + Quoted(value);
  options.watch.settleMs = *settle;
  return std::nullopt;
}

std::optional<std::string> ApplyClipboard(OcrOptions& options, std::string_view) {
  options.watch.clipboard = true;
  return std::nullopt;
}

std::optional<std::string> ApplyWebsocket(OcrOptions& options, std::string_view value) {
  // Port 0 would let the system pick one that no page knows.
  const auto port = ParseInteger(value);
  if (!port || *port < 1 || *port > 65535) return "expects a port from 1 to 65535, got " + Quoted(value);
  options.watch.websocketPort = static_cast<std::uint16_t>(*port);
  return std::nullopt;
}

std::optional<std::string> ApplyListen(OcrOptions& options, std::string_view value) {
  // Whether it is an address is the server's to say, once it tries to listen.
  if (value.empty()) return "expects an address such as 127.0.0.1 or 0.0.0.0";
  options.watch.listenAddress = value;
  return std::nullopt;
}

std::optional<std::string> ApplyAllowOrigin(OcrOptions& options, std::string_view value) {
  const Result<QString> origin = OriginFromText(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
  if (!origin) return origin.error();
  const std::string listed = origin.value().toStdString();
  auto& allowed = options.watch.allowedOrigins;
  if (std::find(allowed.begin(), allowed.end(), listed) == allowed.end()) allowed.push_back(listed);
  return std::nullopt;
}

std::optional<std::string> ApplyOpenPage(OcrOptions& options, std::string_view) {
  options.watch.openPage = true;
  return std::nullopt;
}

std::optional<std::string> ApplyListFonts(OcrOptions& options, std::string_view value) {
  if (value.empty()) return "expects a ROM image, an archive or a font file";
  options.listFontsPath = value;
  return std::nullopt;
}

// EachValue options may be given again and again; each value given is applied, in order.
enum class Takes { Nothing, Value, EachValue };

// Which engine an option steers, or which kind of run it belongs to. The exact engine
// takes no settings, and the search chooses all four settings itself, so a setting given
// beside it would be lost. Watching the screen reads no files and writes none but
// standard output; its own options mean nothing to a run over files.
enum class Scope { AnyEngine, ClassicSetting, ClassicSearch, WatchOnly, FilesOnly };

struct OptionSpec {
  std::string_view name;
  Takes takes;
  Scope scope;
  Apply apply;
};

// One row per option; a new option is one more row here, one more member of OcrOptions
// and one more paragraph of the usage text.
constexpr std::array<OptionSpec, 29> kOptions = {{
    {"--font", Takes::EachValue, Scope::AnyEngine, ApplyFont},
    {"--all-fonts", Takes::Nothing, Scope::AnyEngine, ApplyAllFonts},
    {"--engine", Takes::Value, Scope::AnyEngine, ApplyEngine},
    {"--rect", Takes::Value, Scope::AnyEngine, ApplyRect},
    {"--thickness", Takes::Value, Scope::ClassicSetting, ApplyThickness},
    {"--color-gap", Takes::Value, Scope::ClassicSetting, ApplyColorGap},
    {"--color-count", Takes::Value, Scope::ClassicSetting, ApplyColorCount},
    {"--reversed", Takes::Nothing, Scope::ClassicSetting, ApplyReversed},
    {"--auto", Takes::Value, Scope::ClassicSearch, ApplyAuto},
    {"--format", Takes::Value, Scope::AnyEngine, ApplyFormat},
    {"--json", Takes::Nothing, Scope::AnyEngine, ApplyJson},
    {"--unique", Takes::Nothing, Scope::AnyEngine, ApplyUnique},
    {"--join-lines", Takes::Nothing, Scope::AnyEngine, ApplyJoinLines},
    {"--output-dir", Takes::Value, Scope::FilesOnly, ApplyOutputDir},
    {"--export-table", Takes::Value, Scope::FilesOnly, ApplyExportTable},
    {"--marks", Takes::Value, Scope::FilesOnly, ApplyMarks},
    {"--every", Takes::Value, Scope::FilesOnly, ApplyEvery},
    {"--from", Takes::Value, Scope::FilesOnly, ApplyFrom},
    {"--to", Takes::Value, Scope::FilesOnly, ApplyTo},
    {"--watch", Takes::Value, Scope::AnyEngine, ApplyWatch},
    {"--interval", Takes::Value, Scope::WatchOnly, ApplyInterval},
    {"--settle", Takes::Value, Scope::WatchOnly, ApplySettle},
    {"--clipboard", Takes::Nothing, Scope::WatchOnly, ApplyClipboard},
    {"--websocket", Takes::Value, Scope::WatchOnly, ApplyWebsocket},
    {"--listen", Takes::Value, Scope::WatchOnly, ApplyListen},
    {"--allow-origin", Takes::EachValue, Scope::WatchOnly, ApplyAllowOrigin},
    {"--open-page", Takes::Nothing, Scope::WatchOnly, ApplyOpenPage},
    {"--list-fonts", Takes::Value, Scope::AnyEngine, ApplyListFonts},
    {"--jobs", Takes::Value, Scope::FilesOnly, ApplyJobs},
}};

ParsedCommandLine UsageError(std::string message) {
  ParsedCommandLine parsed;
  parsed.request = CommandRequest::UsageError;
  parsed.error = std::move(message);
  return parsed;
}

// With several images one marks pattern must name a different file for each of them,
// or later images would silently overwrite earlier marks.
// The options given that only the classic engine takes, in command-line order.
struct ClassicOnlyOptions {
  std::vector<std::string_view> settings;
  std::optional<std::string_view> search;
};

// The first option given that belongs to one kind of run only.
struct RunOnlyOptions {
  std::optional<std::string_view> watch;
  std::optional<std::string_view> files;
};

// Output formats a text read from the screen can take: a line, or a JSON line.
bool WatchPrints(OutputFormat format) { return format == OutputFormat::PlainText || format == OutputFormat::JsonLines; }

// Checked once every option is read, so --watch may come before or after the others.
std::optional<std::string> CheckRunScope(const OcrOptions& options, const RunOnlyOptions& given) {
  if (!options.watch.area) {
    if (given.watch) return std::string(*given.watch) + ": works with --watch only";
    return std::nullopt;
  }
  if (!options.imagePaths.empty()) {
    return "--watch: reads the screen and takes no image, got " + Quoted(options.imagePaths.front());
  }
  if (given.files) return std::string(*given.files) + ": reads or writes files, which --watch does not";
  if (!WatchPrints(options.format)) return "--watch: prints text or json only";
  if (!options.watch.listenAddress.empty() && !options.watch.websocketPort) {
    return "--listen: says where --websocket listens, and --websocket is not given";
  }
  if (!options.watch.allowedOrigins.empty() && !options.watch.websocketPort) {
    return "--allow-origin: lets pages take the texts --websocket serves, and --websocket is not given";
  }
  if (options.watch.openPage && !options.watch.websocketPort) {
    return "--open-page: opens the page --websocket serves, and --websocket is not given";
  }
  return std::nullopt;
}

// --list-fonts reads one file and prints its fonts as text or json; nothing else applies.
bool ListingTakes(std::string_view option) {
  return option == "--list-fonts" || option == "--format" || option == "--json";
}

std::optional<std::string> CheckListing(const OcrOptions& options, std::optional<std::string_view> besideListing) {
  if (besideListing) return std::string(*besideListing) + ": does not apply to --list-fonts";
  if (!options.imagePaths.empty()) {
    return "--list-fonts: lists the fonts of one file and takes no image, got " + Quoted(options.imagePaths.front());
  }
  if (options.format != OutputFormat::PlainText && options.format != OutputFormat::JsonLines) {
    return "--list-fonts: prints text or json only";
  }
  return std::nullopt;
}

// Checked once every option is read, so --engine may come before or after the others.
std::optional<std::string> CheckEngineScope(const OcrOptions& options, const ClassicOnlyOptions& given) {
  if (options.engine == Engine::Exact) {
    const std::string_view first = given.settings.empty() ? given.search.value_or("") : given.settings.front();
    if (!first.empty()) return std::string(first) + ": applies to the classic engine only (add --engine classic)";
  }
  if (options.engine == Engine::Classic) {
    if (!options.moreFontPaths.empty()) return "--font: given more than once, reads with the exact engine only";
    if (options.romFonts == RomFonts::All) return "--all-fonts: reads with the exact engine only";
  }
  if (given.search && !given.settings.empty()) {
    return std::string(given.settings.front()) + ": cannot be combined with --auto, which tries the settings itself";
  }
  return std::nullopt;
}


// The option named by an argument that CLI11 could not place, without a value after "=".
std::string OptionName(const std::string& argument) { return argument.substr(0, argument.find('=')); }

// CLI11 reads the command line: option names, values after a space or "=", a missing
// value, "--" and the images between the options. Each row of kOptions then applies the
// last value given, so the options struct is filled the same way whatever the spelling.
class CommandLineReader {
 public:
  CommandLineReader() {
    app_.set_help_flag("-h,--help");
    app_.allow_extras();
    app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    for (std::size_t row = 0; row < kOptions.size(); ++row) {
      const std::string name(kOptions[row].name);
      switch (kOptions[row].takes) {
        case Takes::Nothing:
          options_[row] = app_.add_flag(name)->disable_flag_override();
          break;
        case Takes::Value:
          options_[row] = app_.add_option(name, values_[row]);
          break;
        case Takes::EachValue:
          // One value per occurrence: the arguments after it are images or other options.
          options_[row] = app_.add_option(name, eachValues_[row])
                              ->allow_extra_args(false)
                              ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
          break;
      }
    }
    app_.add_option("images", images_);
  }

  ParsedCommandLine Parse(std::span<const std::string> arguments) {
    // CLI11 takes the arguments last first, as argv without the program name reversed.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    if (const auto problem = EmptyValueProblem(arguments)) return UsageError(*problem);
    try {
      app_.parse(reversed);
    } catch (const CLI::CallForHelp&) {
      ParsedCommandLine parsed;
      parsed.request = CommandRequest::ShowHelp;
      return parsed;
    } catch (const CLI::ArgumentMismatch& error) {
      return UsageError(MismatchMessage(error));
    } catch (const CLI::ParseError& error) {
      return UsageError(error.what());
    }
    for (const std::string& extra : app_.remaining()) {
      // Everything after "--" is an image, even when it looks like an option.
      if (extra == "--") break;
      return UsageError("unknown option " + Quoted(OptionName(extra)));
    }
    return Apply();
  }

 private:
  // CLI11 reports a missing value ("--font: 1 required TEXT missing") and a value given to
  // a flag ("json was given a disallowed flag override") as the same error; the message
  // names the option either way.
  static std::string MismatchMessage(const CLI::ArgumentMismatch& error) {
    const std::string text = error.what();
    for (const OptionSpec& spec : kOptions) {
      const std::string bare(spec.name.substr(2));
      if (text.rfind(bare, 0) != 0 && text.rfind(std::string(spec.name), 0) != 0) continue;
      return std::string(spec.name) + (spec.takes == Takes::Nothing ? ": takes no value" : ": a value is missing");
    }
    return text;
  }

  // CLI11 would take the next argument as the value of "--font=", so an empty value after
  // "=" is given to the option's own check, which refuses it.
  static std::optional<std::string> EmptyValueProblem(std::span<const std::string> arguments) {
    for (const std::string& argument : arguments) {
      if (argument == "--") break;
      if (argument.size() < 3 || argument.back() != '=') continue;
      const std::string name = argument.substr(0, argument.size() - 1);
      for (const OptionSpec& spec : kOptions) {
        if (spec.name != name || spec.takes == Takes::Nothing) continue;
        OcrOptions ignored;
        if (const auto problem = spec.apply(ignored, "")) return name + ": " + *problem;
      }
    }
    return std::nullopt;
  }

  std::size_t RowOf(const CLI::Option* option) const {
    return static_cast<std::size_t>(std::find(options_.begin(), options_.end(), option) - options_.begin());
  }

  ParsedCommandLine Apply() {
    ParsedCommandLine parsed;
    OcrOptions& options = parsed.options;
    options.imagePaths = images_;
    ClassicOnlyOptions classicOnly;
    RunOnlyOptions runOnly;
    std::set<std::size_t> applied;
    std::optional<std::string_view> besideListing;  // the first option a listing has no use for
    for (const CLI::Option* option : app_.parse_order()) {
      const std::size_t row = RowOf(option);
      if (row == kOptions.size()) continue;  // an image
      const OptionSpec& spec = kOptions[row];
      if (applied.insert(row).second) {
        const std::vector<std::string> given =
            spec.takes == Takes::EachValue ? eachValues_[row] : std::vector<std::string>{values_[row]};
        for (const std::string& value : given) {
          if (const auto problem = spec.apply(options, value)) {
            return UsageError(std::string(spec.name) + ": " + *problem);
          }
        }
      }
      if (spec.scope == Scope::ClassicSetting) classicOnly.settings.push_back(spec.name);
      if (spec.scope == Scope::ClassicSearch) classicOnly.search = spec.name;
      if (spec.scope == Scope::WatchOnly && !runOnly.watch) runOnly.watch = spec.name;
      if (spec.scope == Scope::FilesOnly && !runOnly.files) runOnly.files = spec.name;
      if (!ListingTakes(spec.name) && !besideListing) besideListing = spec.name;
    }
    if (const auto problem = CheckFormat(options)) return UsageError(*problem);
    if (!options.listFontsPath.empty()) {
      if (const auto problem = CheckListing(options, besideListing)) return UsageError(*problem);
      parsed.request = CommandRequest::Run;
      return parsed;
    }
    if (options.fontPath.empty()) return UsageError("no font given: --font FONT.nftr is required");
    if (const auto problem = CheckRunScope(options, runOnly)) return UsageError(*problem);
    if (!options.watch.area && options.imagePaths.empty() && options.tablePath.empty()) {
      return UsageError("no image given");
    }
    if (const auto problem = CheckEngineScope(options, classicOnly)) return UsageError(*problem);
    if (const auto problem = CheckMarksPaths(options.marksPattern, options.imagePaths)) return UsageError(*problem);
    parsed.request = CommandRequest::Run;
    return parsed;
  }

  // --json is --format json; given beside another --format it would be unclear which is meant.
  std::optional<std::string> CheckFormat(const OcrOptions& options) const {
    const bool jsonGiven = options_[RowOfName("--json")]->count() > 0;
    if (jsonGiven && options.format != OutputFormat::JsonLines) {
      return "--json: cannot be combined with --format " + values_[RowOfName("--format")];
    }
    if (options.video.toSeconds && *options.video.toSeconds < options.video.fromSeconds) {
      return "--to: comes before --from";
    }
    if (!options.outputDir.empty() && options.format != OutputFormat::PlainText) {
      return "--output-dir: writes text files; --format applies to standard output only";
    }
    return std::nullopt;
  }

  static std::size_t RowOfName(std::string_view name) {
    for (std::size_t row = 0; row < kOptions.size(); ++row) {
      if (kOptions[row].name == name) return row;
    }
    return kOptions.size();
  }

  CLI::App app_{"", "vireon-ocr"};
  std::array<CLI::Option*, kOptions.size()> options_{};
  std::array<std::string, kOptions.size()> values_{};
  std::array<std::vector<std::string>, kOptions.size()> eachValues_{};
  std::vector<std::string> images_;
};

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const std::string> arguments) {
  return CommandLineReader().Parse(arguments);
}

std::optional<std::string> CheckMarksPaths(std::string_view pattern, std::span<const std::string> imagePaths) {
  if (pattern.empty() || imagePaths.size() < 2) return std::nullopt;
  std::set<std::string> seen;
  for (const std::string& image : imagePaths) {
    const std::string path = MarksPathFor(pattern, image);
    if (!seen.insert(path).second) {
      if (pattern.find("%n") == std::string_view::npos) {
        return "--marks: with several images the file name needs %n (the image's name)";
      }
      return "--marks: two images would both write their marks to " + Quoted(path);
    }
  }
  return std::nullopt;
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
  return R"(Usage: vireon-ocr --font FONT.nftr [options] IMAGE|FOLDER...
       vireon-ocr --font FONT.nftr --watch X,Y,WIDTH,HEIGHT [options]
       vireon-ocr --list-fonts FILE [--json]

Reads the text in screenshots (BMP, PNG or JPEG) and recordings (any video FFmpeg
decodes: MKV, MP4, AVI, WebM...) with the game's NFTR bitmap font. A folder stands for
every .bmp, .png, .jpg and .jpeg file below it, subfolders included, in natural order
(shot2 before shot10); files and folders may be mixed. Recordings are told from
pictures by their content and read by the exact engine.

Options:
  --font FONT.nftr        the NFTR font to match against (required), or a font inside a
                          ROM image or archive (game.nds:/data/font/talk.NFTR); a ROM
                          or archive of several fonts given alone has each of them
                          tried on the first pictures (up to five), and the one whose
                          glyphs explain the most ink is used and named on standard
                          error. Given again, every font given reads: each block of
                          text with the font whose glyphs explain its ink best (the
                          exact engine only); json then names each block's "font"
  --all-fonts             every font of a ROM image or archive given to --font reads,
                          as when each were given with --font (the exact engine only)
  --list-fonts FILE       print each font in FILE (a ROM image, an archive or a font)
                          and exit: its path inside FILE, glyph count, cell size and
                          bits per pixel, tab-separated; with --json one JSON object
                          per font (path, glyphs, cellWidth, cellHeight, bitsPerPixel,
                          or problem). Needs no --font and no image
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
  --format FORMAT         text (default): each image's text;
                          json: one JSON object per image and line: file, engine, text,
                          rect, the number of marked pixels, and per engine: classic the
                          settings and the boxes; exact the scale and the characters,
                          and without --rect the blocks, each with its box, lines and
                          characters;
                          tsv: a header row, then one row per text line with the
                          columns file, line and text (tab, line break and backslash
                          written as \t, \n and \\);
                          codes: each text line as the font's character codes in the
                          font's own encoding (UTF-8, UTF-16, Shift-JIS or
                          Windows-1252), as hex bytes; ?? where a placeholder stands;
                          srt: for recordings only, SubRip subtitles.
                          A recording's transcript has one entry per text shown, from
                          its first to its last frame: srt (also for text), json (one
                          object per entry: start, end in seconds, frames, box, text)
                          or tsv (a header row, then start, end and text)
  --json                  the same as --format json
  --unique                leave out an image's text when it equals the last one
                          printed, and leave out empty texts
  --join-lines            join each text's lines into one: a space between Latin
                          words, nothing between Japanese characters
  --output-dir DIR        write each image's text to DIR/NAME.txt instead, with the
                          image's path below the folder given (text format only)
  --export-table FILE     write the font's character map as "HEX=character" lines
                          sorted by code, HEX being the bytes the game stores; with
                          --json one JSON object per line that adds the glyph index,
                          left, width and advance. Codes without a character show
                          U+FFFD. No image is needed.
  --marks OUT.png         write the screenshot with the ink pixels marked; with several
                          images OUT must hold %n, which becomes each image's name.
                          Classic marks each box's ink as the window does; exact
                          blends half of a colour over the ink, so the text stays
                          readable: green for characters read, orange for characters
                          read with little confidence, red for placeholders (ink no
                          glyph explains, or a glyph without a character).
  --every N               recordings: read every Nth frame (default 1, every frame)
  --from SECONDS          recordings: start reading at this time (default 0)
  --to SECONDS            recordings: stop reading at this time (default the end)
  --jobs N                read N inputs at once (default: one per core); the output
                          keeps the order of the inputs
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

As text the text of each image is written as UTF-8, one line per text line; as text or
codes with several images each text follows a line "==> IMAGE <==". On a terminal,
standard error shows a progress bar for more than five images.

Watching the screen (X11 only; no image is given, and --output-dir, --export-table,
--marks, --every, --from, --to and --jobs do not apply):
  --watch X,Y,W,H         read this area of the screen, its top-left corner at (X,Y),
                          W by H pixels, again and again, and print each new text once
                          it has settled: a text is printed when it stayed unchanged
                          for the settle time, so dialogue drawn letter by letter is
                          printed once, complete. Empty readings are not printed, nor
                          a text equal to the last one printed. As text each text is
                          printed as its lines (one line with --join-lines); as json
                          one object per text: {"time": UTC time stamp, "text"}. Runs
                          until Ctrl+C (SIGINT) or SIGTERM, then exits with 0.
  --interval MS           read every MS milliseconds (default 200)
  --settle MS             how long a text must stay unchanged, in milliseconds
                          (default 400; 0 prints every change at once)
  --clipboard             also put each new text on the clipboard
  --websocket PORT        also send each new text to the WebSocket clients connected to
                          this port (reading-aid pages in a browser), as one text
                          message holding the text alone
  --listen ADDRESS        the address --websocket listens on (default 127.0.0.1, this
                          machine only; 0.0.0.0 lets other machines connect)
  --allow-origin ORIGIN   also let pages from ORIGIN (https://example.org,
                          http://192.168.1.20:8080, or null for file pages) take the
                          texts; may be given again. Without it only the page the port
                          serves and pages from this machine's loopback addresses may,
                          and a refused page is named on standard error
  --open-page             open the reading page at http://127.0.0.1:PORT/ in the
                          browser once --websocket listens

Exit status: 0 when every image was read and recognised (also when --auto found
nothing), and for --list-fonts once the file was read; 1 when the font, an image, a
folder or an output file could not be read or written (the other images are still
processed), --list-fonts cannot read its file, or --watch cannot read the screen (no
X11 display) or serve readings (the port is in use); 2 for a usage error.
)";
}

}  // namespace vireon::ocr
