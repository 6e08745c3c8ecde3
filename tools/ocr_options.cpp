#include "tools/ocr_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>

#include <CLI/CLI.hpp>
#include "tools/module_loading.h"
#include "workbench/core/settings_menus.h"

namespace vireon::ocr {
namespace {

// The settings take the values the menu items store: Thickness item N stores -N, Color
// Gap item i stores i x 500000, Color Count item N (index N - 1) stores N - 1.
const std::vector<std::string> kColorGapNames = {"none", "small", "medium", "large"};

// Output formats by the names --format takes, in the order the help lists them.
constexpr std::array<std::pair<std::string_view, OutputFormat>, 5> kFormatNames = {{
    {"text", OutputFormat::PlainText},
    {"json", OutputFormat::JsonLines},
    {"tsv", OutputFormat::Tsv},
    {"codes", OutputFormat::Codes},
    {"srt", OutputFormat::SubRip},
}};

// Reading the screen: how often, and how long a text must stand.
constexpr int kMaxMilliseconds = 3'600'000;
// Recordings: far beyond any recording, and small enough that frame numbers stay exact.
constexpr double kMaxSeconds = 1e7;
constexpr int kMaxEvery = 1'000'000;

// The groups are the help's sections and also say which runs an option belongs to: the
// classic engine's settings mean nothing to the exact engine, a watch reads no files and
// writes none but standard output, and its own options mean nothing to a run over files.
const std::string kGeneralGroup = "Options";
const std::string kFilesGroup = "Reading files (not with --watch)";
const std::string kClassicGroup = "Classic engine only (with --engine classic; with the exact engine they are an error)";
const std::string kWatchGroup =
    "Watching the screen (X11 only; no image is given, and the options for files do not apply)";

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::optional<int> ParseInteger(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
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

std::optional<double> ParseSeconds(std::string_view text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end || !std::isfinite(value) || value < 0 || value > kMaxSeconds) {
    return std::nullopt;
  }
  return value;
}

// A check that says what went wrong in the program's own words; CLI11 puts the option's
// name in front. `problem` returns the message for a bad value and nothing for a good one.
template <typename Problem>
CLI::Validator Check(Problem problem) {
  return CLI::Validator([problem](std::string& value) { return problem(value).value_or(std::string()); }, "");
}

// One of CLI11's own checks, worded as "expects ..., got "VALUE"".
CLI::Validator Expects(std::string expectation, CLI::Validator check) {
  return Check([expectation = std::move(expectation), check](const std::string& value) -> std::optional<std::string> {
    std::string tried = value;
    if (check(tried).empty()) return std::nullopt;
    return "expects " + expectation + ", got " + Quoted(value);
  });
}

CLI::Validator NotEmpty(std::string message) {
  return Check([message = std::move(message)](const std::string& value) -> std::optional<std::string> {
    if (value.empty()) return message;
    return std::nullopt;
  });
}

// A flag given a value ("--json=yes") is refused rather than read as yes or no.
CLI::Validator NoValue() {
  return Check([](const std::string& value) -> std::optional<std::string> {
    if (value == "true") return std::nullopt;
    return "takes no value";
  });
}

std::optional<std::string> RectProblem(const std::string& value) {
  const auto numbers = FourNumbers(value);
  if (!numbers) return "expects four whole numbers X1,Y1,X2,Y2, got " + Quoted(value);
  for (const int number : *numbers) {
    if (number < -kMaxCoordinate || number > kMaxCoordinate) {
      return "coordinates must lie between " + std::to_string(-kMaxCoordinate) + " and " +
             std::to_string(kMaxCoordinate) + ", got " + Quoted(value);
    }
  }
  return std::nullopt;
}

std::optional<std::string> WatchAreaProblem(const std::string& value) {
  const auto numbers = FourNumbers(value);
  if (!numbers) return "expects four whole numbers X,Y,WIDTH,HEIGHT, got " + Quoted(value);
  const auto [left, top, width, height] = *numbers;
  if (left < 0 || top < 0 || left > kMaxCoordinate || top > kMaxCoordinate) {
    return "X and Y must lie between 0 and " + std::to_string(kMaxCoordinate) + ", got " + Quoted(value);
  }
  if (width < 1 || height < 1 || width > kMaxCoordinate || height > kMaxCoordinate) {
    return "the width and height must lie between 1 and " + std::to_string(kMaxCoordinate) + ", got " + Quoted(value);
  }
  return std::nullopt;
}

std::optional<std::string> SecondsProblem(const std::string& value) {
  if (ParseSeconds(value)) return std::nullopt;
  return "expects seconds from 0, got " + Quoted(value);
}

// Origins are read by the rules of the watch's WebSocket server, in its module: only a
// command line that lists one loads it before the run.
Result<ListedOrigin> OriginFromText(const std::string& value) {
  const Result<const WatchModule*> watch = LoadWatchModule();
  if (!watch) return Result<ListedOrigin>::Failure(watch.error());
  return watch.value()->originFromText(value);
}

std::optional<std::string> OriginProblem(const std::string& value) {
  const Result<ListedOrigin> origin = OriginFromText(value);
  if (origin) return std::nullopt;
  return origin.error();
}

std::vector<std::string> FormatNames() {
  std::vector<std::string> names;
  for (const auto& [name, format] : kFormatNames) names.emplace_back(name);
  return names;
}

std::vector<std::string> AccuracyNames() { return {kAccuracyNames.begin(), kAccuracyNames.end()}; }

std::string MillisecondsExpected(int lowest) {
  return "milliseconds from " + std::to_string(lowest) + " to " + std::to_string(kMaxMilliseconds);
}

// The usage lines name the three kinds of run, where CLI11's own line would show one, and
// come first, before the description.
class UsageFormatter : public CLI::Formatter {
 public:
  std::string make_description(const CLI::App*) const override { return {}; }
  std::string make_usage(const CLI::App* app, std::string) const override {
    return "Usage: vireon-ocr --font FONT.nftr [options] IMAGE|FOLDER|RECORDING...\n"
           "       vireon-ocr --font FONT.nftr --watch X,Y,WIDTH,HEIGHT [options]\n"
           "       vireon-ocr --list-fonts FILE [--json]\n\n" +
           app->get_description() + "\n";
  }
};

constexpr const char* kDescription =
    "Reads the text in screenshots (BMP, PNG or JPEG) and recordings (any video FFmpeg\n"
    "decodes: MKV, MP4, AVI, WebM...) with the game's NFTR bitmap font. A folder stands for\n"
    "every .bmp, .png, .jpg and .jpeg file below it, subfolders included, in natural order\n"
    "(shot2 before shot10); files and folders may be mixed. Recordings are told from\n"
    "pictures by their content and read by the exact engine.";

constexpr const char* kFooter =
    "As text the text of each image is written as UTF-8, one line per text line; as text or\n"
    "codes with several images each text follows a line \"==> IMAGE <==\". On a terminal,\n"
    "standard error shows a progress bar for more than five images.\n"
    "\n"
    "Exit status: 0 when every image was read and recognised (also when --auto found\n"
    "nothing), and for --list-fonts once the file was read; 1 when the font, an image, a\n"
    "folder or an output file could not be read or written (the other images are still\n"
    "processed), --list-fonts cannot read its file, or --watch cannot read the screen (no\n"
    "X11 display) or serve readings (the port is in use); 2 for a usage error; 3 when a\n"
    "reading was stopped by its time or memory budget (what it read before is given).";

// The one declaration of vireon-ocr's options: each option's name, value, check, effect on
// the options struct, group and help text. CLI11 reads the command line with it (names,
// values after a space or "=", a missing value, "--" and the images between the options)
// and writes the help from it.
class CommandLineReader {
 public:
  CommandLineReader() {
    app_.formatter(std::make_shared<UsageFormatter>());
    app_.get_formatter()->column_width(26);
    app_.description(kDescription);
    app_.footer(kFooter);
    app_.set_help_flag("-h,--help", "show this text");
    // Unknown options are named by the reader itself (see Parse), as CLI11 would list them
    // together with the images that follow them.
    app_.allow_extras();
    app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)->group(kGeneralGroup);
    DeclareGeneral();
    DeclareFiles();
    DeclareClassic();
    DeclareWatch();
    images_ = app_.add_option("IMAGE", options_.imagePaths,
                              "a picture, a folder of pictures or a recording; several may be given")
                  ->type_name("")
                  ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  }

  ParsedCommandLine Parse(std::span<const std::string> arguments) {
    std::vector<std::string> given = SplitEmptyValues(arguments);
    std::vector<const char*> argv = {"vireon-ocr"};
    for (const std::string& argument : given) argv.push_back(argument.c_str());
    try {
      app_.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::CallForHelp&) {
      return Help();
    } catch (const CLI::ArgumentMismatch& error) {
      if (HelpAsked()) return Help();
      return UsageError(MissingValueMessage(given).value_or(error.what()));
    } catch (const CLI::ParseError& error) {
      if (HelpAsked()) return Help();
      return UsageError(error.what());
    }
    for (const std::string& extra : app_.remaining()) {
      // Everything after "--" is an image, even when it looks like an option.
      if (extra == "--") break;
      return UsageError("unknown option " + Quoted(extra.substr(0, extra.find('='))));
    }
    return CheckTogether();
  }

  std::string HelpText() const { return app_.help(); }

 private:
  CLI::Option* Flag(const std::string& name, std::function<void()> effect, const std::string& help) {
    return app_.add_flag_callback(name, std::move(effect), help)->check(NoValue());
  }

  void DeclareGeneral() {
    // One value per occurrence: the arguments after it are images or other options.
    app_.add_option("--font",
                    "the NFTR font to match against (required), or a font inside a\n"
                    "ROM image or archive (game.nds:/data/font/talk.NFTR); a ROM\n"
                    "or archive of several fonts given alone has each of them\n"
                    "tried on the first pictures (up to five), and the one whose\n"
                    "glyphs explain the most ink is used and named on standard\n"
                    "error. Given more than once, every font reads, each block\n"
                    "of text with the font that explains it best")
        ->type_name("FONT.nftr")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(NotEmpty("expects a font file"))
        ->each([this](const std::string& value) {
          if (options_.fontPath.empty()) {
            options_.fontPath = value;
          } else {
            options_.moreFontPaths.push_back(value);
          }
        });
    Flag("--all-fonts", [this] { options_.romFonts = RomFonts::All; },
         "every font of a ROM image or archive given to --font reads,\n"
         "each block of text with the font that explains it best");
    app_.add_option("--list-fonts", options_.listFontsPath,
                    "print each font in FILE (a ROM image, an archive or a font)\n"
                    "and exit: its path inside FILE, glyph count, cell size and\n"
                    "bits per pixel, tab-separated; with --json one JSON object\n"
                    "per font (path, glyphs, cellWidth, cellHeight, bitsPerPixel,\n"
                    "or problem). Needs no --font and no image")
        ->type_name("FILE")
        ->check(NotEmpty("expects a ROM image, an archive or a font file"));
    app_.add_option_function<std::string>(
            "--engine", [this](const std::string& name) { options_.engine = name == "classic" ? Engine::Classic : Engine::Exact; },
            "exact (default): matches whole glyphs where the font puts\n"
            "them, picks the ink colours itself and reads spaces;\n"
            "classic: reads the way the window does when a rectangle is\n"
            "dragged over the screenshot, steered by the options below")
        ->type_name("ENGINE")
        ->check(Expects("exact or classic", CLI::IsMember({"exact", "classic"})));
    app_.add_option_function<std::string>(
            "--rect",
            [this](const std::string& value) {
              // The drag's direction changes nothing the engines read.
              const auto [anchorX, anchorY, releaseX, releaseY] = *FourNumbers(value);
              options_.selection = PixelRect::Ordered(anchorX, anchorY, releaseX, releaseY);
            },
            "the selection: (X1,Y1) is where the drag starts, (X2,Y2) where\n"
            "it is released, in image pixels, edges included; default the\n"
            "whole image. Pixels beyond the image read as -1 (classic) or\n"
            "as background (exact). Without it the exact engine finds\n"
            "every block of text itself and prints the blocks top to\n"
            "bottom, then left to right, an empty line between them.")
        ->type_name("X1,Y1,X2,Y2")
        ->check(Check(RectProblem));
    app_.add_option_function<std::string>(
            "--format",
            [this](const std::string& name) {
              formatName_ = name;
              for (const auto& [known, format] : kFormatNames) {
                if (name == known) options_.format = format;
              }
            },
            "text (default): each image's text;\n"
            "json: one JSON object per image and line: file, engine, text,\n"
            "rect, the number of marked pixels, and per engine: classic the\n"
            "settings and the boxes; exact the scale and the characters,\n"
            "and without --rect the blocks, each with its box, lines and\n"
            "characters;\n"
            "tsv: a header row, then one row per text line with the\n"
            "columns file, line and text (tab, line break and backslash\n"
            "written as \\t, \\n and \\\\);\n"
            "codes: each text line as the font's character codes in the\n"
            "font's own encoding (UTF-8, UTF-16, Shift-JIS or\n"
            "Windows-1252), as hex bytes; ?? where a placeholder stands;\n"
            "srt: for recordings only, SubRip subtitles.\n"
            "A recording's transcript has one entry per text shown, from\n"
            "its first to its last frame: srt (also for text), json (one\n"
            "object per entry: start, end in seconds, frames, box, text)\n"
            "or tsv (a header row, then start, end and text)")
        ->type_name("FORMAT")
        ->check(Expects("text, json, tsv, codes or srt", CLI::IsMember(FormatNames())));
    json_ = Flag("--json", [this] { options_.format = OutputFormat::JsonLines; }, "the same as --format json");
    Flag("--unique", [this] { options_.repeats = Repeats::LeftOut; },
         "leave out an image's text when it equals the last one\n"
         "printed, and leave out empty texts");
    Flag("--join-lines", [this] { options_.joining = LineJoining::Joined; },
         "join each text's lines into one: a space between Latin\n"
         "words, nothing between Japanese characters");
    Flag("--no-cache", [this] { options_.fontCache = exact::FontCacheUse::Skip; },
         "prepare the font here and leave nothing in the font cache\n"
         "($XDG_CACHE_HOME/vireon, or ~/.cache/vireon), which a run\n"
         "otherwise reads a prepared font from and writes it to");
  }

  void DeclareFiles() {
    app_.add_option("--output-dir", options_.outputDir,
                    "write each image's text to DIR/NAME.txt instead, with the\n"
                    "image's path below the folder given (text format only)")
        ->type_name("DIR")
        ->group(kFilesGroup)
        ->check(NotEmpty("expects a folder"));
    app_.add_option("--export-table", options_.tablePath,
                    "write the font's character map as \"HEX=character\" lines\n"
                    "sorted by code, HEX being the bytes the game stores; with\n"
                    "--json one JSON object per line that adds the glyph index,\n"
                    "left, width and advance. Codes without a character show\n"
                    "U+FFFD. No image is needed.")
        ->type_name("FILE")
        ->group(kFilesGroup)
        ->check(NotEmpty("expects an output file"));
    app_.add_option("--marks", options_.marksPattern,
                    "write the screenshot with the ink pixels marked; with several\n"
                    "images OUT must hold %n, which becomes each image's name.\n"
                    "Classic marks each box's ink as the window does; exact\n"
                    "blends half of a colour over the ink, so the text stays\n"
                    "readable: green for characters read, orange for characters\n"
                    "read with little confidence, red for placeholders (ink no\n"
                    "glyph explains, or a glyph without a character).")
        ->type_name("OUT.png")
        ->group(kFilesGroup)
        ->check(NotEmpty("expects an output file"));
    app_.add_option("--every", options_.video.every, "recordings: read every Nth frame (default 1, every frame)")
        ->type_name("N")
        ->group(kFilesGroup)
        ->check(Expects("a whole number from 1 to " + std::to_string(kMaxEvery), CLI::Range(1, kMaxEvery)));
    app_.add_option_function<std::string>(
            "--from", [this](const std::string& value) { options_.video.fromSeconds = *ParseSeconds(value); },
            "recordings: start reading at this time (default 0)")
        ->type_name("SECONDS")
        ->group(kFilesGroup)
        ->check(Check(SecondsProblem));
    app_.add_option_function<std::string>(
            "--to", [this](const std::string& value) { options_.video.toSeconds = *ParseSeconds(value); },
            "recordings: stop reading at this time (default the end)")
        ->type_name("SECONDS")
        ->group(kFilesGroup)
        ->check(Check(SecondsProblem));
    app_.add_option("--jobs", options_.jobs,
                    "read N inputs at once (default: one per core); the output\n"
                    "keeps the order of the inputs")
        ->type_name("N")
        ->group(kFilesGroup)
        ->check(Expects("a number from 1 to " + std::to_string(kMaxJobs), CLI::Range(1U, kMaxJobs)));
  }

  void DeclareClassic() {
    app_.add_option_function<int>(
            "--thickness", [this](const int& blankColumns) { options_.settings.thickness = static_cast<std::int16_t>(-blankColumns); },
            "blank columns between characters, 1 to 5 (default 2)")
        ->type_name("N")
        ->group(kClassicGroup)
        ->check(Expects("a number from 1 to 5", CLI::Range(kThicknessItems.first, kThicknessItems.last)));
    app_.add_option_function<std::string>(
            "--color-gap",
            [this](const std::string& name) {
              const auto index = std::find(kColorGapNames.begin(), kColorGapNames.end(), name) - kColorGapNames.begin();
              options_.settings.colorGap = (kColorGapItems.first + static_cast<std::int32_t>(index)) * kColorGapStep;
            },
            "none, small, medium or large (default none)")
        ->type_name("GAP")
        ->group(kClassicGroup)
        ->check(Expects("none, small, medium or large", CLI::IsMember(kColorGapNames)));
    app_.add_option_function<int>(
            "--color-count", [this](const int& count) { options_.settings.colorCount = count - 1; },
            "how many of the sorted colours count as ink, 1 to 10 (default 1)")
        ->type_name("N")
        ->group(kClassicGroup)
        ->check(Expects("a number from 1 to 10", CLI::Range(kColorCountItems.first + 1, kColorCountItems.last + 1)));
    Flag("--reversed", [this] { options_.order = ColorOrder::Reversed; },
         "take the ink from the highest colours instead of the lowest")
        ->group(kClassicGroup);
    app_.add_option_function<std::string>(
            "--auto",
            [this](const std::string& name) {
              const auto index = std::find(kAccuracyNames.begin(), kAccuracyNames.end(), name) - kAccuracyNames.begin();
              options_.autoAccuracy = static_cast<Accuracy>(index + 1);
            },
            "high, normal or low: search the four settings above as \"Auto\n"
            "Optimize...\" does, from that accuracy (level 1, 2 or 3) down\n"
            "to level 4, and stop at the first result. Prints that result's\n"
            "text; --json adds the settings found and \"auto\": accuracy,\n"
            "level reached, found. When nothing is found the text is empty\n"
            "and a line on standard error says so. Not with the four\n"
            "options above, which it sets itself.")
        ->type_name("ACCURACY")
        ->group(kClassicGroup)
        ->check(Expects("high, normal or low", CLI::IsMember(AccuracyNames())));
  }

  void DeclareWatch() {
    app_.add_option_function<std::string>(
            "--watch",
            [this](const std::string& value) {
              const auto [left, top, width, height] = *FourNumbers(value);
              options_.watch.area = PixelRect::Sized(left, top, width, height);
            },
            "read this area of the screen, its top-left corner at (X,Y),\n"
            "W by H pixels, again and again, and print each new text once\n"
            "it has settled: a text is printed when it stayed unchanged\n"
            "for the settle time, so dialogue drawn letter by letter is\n"
            "printed once, complete. Empty readings are not printed, nor\n"
            "a text equal to the last one printed. As text each text is\n"
            "printed as its lines (one line with --join-lines); as json\n"
            "one object per text: {\"time\": UTC time stamp, \"text\"}. Runs\n"
            "until Ctrl+C (SIGINT) or SIGTERM, then exits with 0.")
        ->type_name("X,Y,W,H")
        ->group(kWatchGroup)
        ->check(Check(WatchAreaProblem));
    app_.add_option("--interval", options_.watch.intervalMs, "read every MS milliseconds (default 200)")
        ->type_name("MS")
        ->group(kWatchGroup)
        ->check(Expects(MillisecondsExpected(1), CLI::Range(1, kMaxMilliseconds)));
    app_.add_option("--settle", options_.watch.settleMs,
                    "how long a text must stay unchanged, in milliseconds\n"
                    "(default 400; 0 prints every change at once)")
        ->type_name("MS")
        ->group(kWatchGroup)
        ->check(Expects(MillisecondsExpected(0), CLI::Range(0, kMaxMilliseconds)));
    Flag("--clipboard", [this] { options_.watch.clipboard = true; }, "also put each new text on the clipboard")
        ->group(kWatchGroup);
    // Port 0 would let the system pick one that no page knows.
    app_.add_option_function<int>(
            "--websocket", [this](const int& port) { options_.watch.websocketPort = static_cast<std::uint16_t>(port); },
            "also send each new text to the WebSocket clients connected to\n"
                    "this port (reading-aid pages in a browser), as one text\n"
                    "message holding the text alone")
        ->type_name("PORT")
        ->group(kWatchGroup)
        ->check(Expects("a port from 1 to 65535", CLI::Range(1, 65535)));
    // Whether it is an address is the server's to say, once it tries to listen.
    app_.add_option("--listen", options_.watch.listenAddress,
                    "the address --websocket listens on (default 127.0.0.1, this\n"
                    "machine only; 0.0.0.0 lets other machines connect)")
        ->type_name("ADDRESS")
        ->group(kWatchGroup)
        ->check(NotEmpty("expects an address such as 127.0.0.1 or 0.0.0.0"));
    // One value per occurrence: the arguments after it are images or other options.
    app_.add_option("--allow-origin",
                    "also let pages from ORIGIN (https://example.org,\n"
                    "http://192.168.1.20:8080, or null for file pages) take the\n"
                    "texts; may be given again. Without it only the page the port\n"
                    "serves and pages from this machine's loopback addresses may,\n"
                    "and a refused page is named on standard error")
        ->type_name("ORIGIN")
        ->group(kWatchGroup)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->check(Check(OriginProblem))
        ->each([this](const std::string& value) {
          const std::string listed = OriginFromText(value).value().text;
          auto& allowed = options_.watch.allowedOrigins;
          if (std::find(allowed.begin(), allowed.end(), listed) == allowed.end()) allowed.push_back(listed);
        });
    Flag("--open-page", [this] { options_.watch.openPage = true; },
         "open the reading page at http://127.0.0.1:PORT/ in the\n"
         "browser once --websocket listens")
        ->group(kWatchGroup);
  }

  // CLI11 reads "--font=" as "--font" and takes the next argument as its value; an empty
  // value after "=" is a value all the same, which the option's check then refuses.
  std::vector<std::string> SplitEmptyValues(std::span<const std::string> arguments) const {
    std::vector<std::string> split;
    bool ended = false;
    for (const std::string& argument : arguments) {
      ended = ended || argument == "--";
      const CLI::Option* option =
          ended || argument.size() < 4 || argument.back() != '=' ? nullptr : app_.get_option_no_throw(argument.substr(0, argument.size() - 1));
      if (option != nullptr && option->get_type_size_max() > 0) {
        split.push_back(argument.substr(0, argument.size() - 1));
        split.emplace_back();
      } else {
        split.push_back(argument);
      }
    }
    return split;
  }

  // CLI11 takes any argument after an option as its value, so only the last argument can
  // lack one.
  std::optional<std::string> MissingValueMessage(const std::vector<std::string>& arguments) const {
    if (arguments.empty()) return std::nullopt;
    const CLI::Option* option = app_.get_option_no_throw(arguments.back());
    if (option == nullptr || option->get_type_size_max() == 0) return std::nullopt;
    return arguments.back() + ": a value is missing";
  }

  bool HelpAsked() const { return app_.get_help_ptr()->count() > 0; }

  static ParsedCommandLine Help() {
    ParsedCommandLine parsed;
    parsed.request = CommandRequest::ShowHelp;
    return parsed;
  }

  static ParsedCommandLine UsageError(std::string message) {
    ParsedCommandLine parsed;
    parsed.request = CommandRequest::UsageError;
    parsed.error = std::move(message);
    return parsed;
  }

  // The options given from the groups that belong to one engine or one kind of run, in
  // command-line order.
  struct GivenOptions {
    std::vector<std::string> classicSettings;
    std::optional<std::string> classicSearch;
    std::optional<std::string> watchOnly;
    std::optional<std::string> filesOnly;
    std::optional<std::string> besideListing;  // the first option a listing has no use for
  };

  GivenOptions Given() const {
    GivenOptions given;
    std::set<const CLI::Option*> seen;
    for (const CLI::Option* option : app_.parse_order()) {
      if (option == images_ || !seen.insert(option).second) continue;
      const std::string name = option->get_name();
      const std::string& group = option->get_group();
      if (group == kClassicGroup) {
        if (name == "--auto") {
          given.classicSearch = name;
        } else {
          given.classicSettings.push_back(name);
        }
      }
      if (group == kWatchGroup && name != "--watch" && !given.watchOnly) given.watchOnly = name;
      if (group == kFilesGroup && !given.filesOnly) given.filesOnly = name;
      // --list-fonts reads one file and prints its fonts as text or json; nothing else applies.
      const bool listingTakes = name == "--list-fonts" || name == "--format" || name == "--json";
      if (!listingTakes && !given.besideListing) given.besideListing = name;
    }
    return given;
  }

  // What no single option can check: options that must or must not come together. Checked
  // once every option is read, so their order on the command line does not matter.
  ParsedCommandLine CheckTogether() {
    const GivenOptions given = Given();
    if (const auto problem = CheckFormat()) return UsageError(*problem);
    if (!options_.listFontsPath.empty()) {
      if (const auto problem = CheckListing(given)) return UsageError(*problem);
      return Run();
    }
    if (options_.fontPath.empty()) return UsageError("no font given: --font FONT.nftr is required");
    if (const auto problem = CheckRunScope(given)) return UsageError(*problem);
    if (!options_.watch.area && options_.imagePaths.empty() && options_.tablePath.empty()) {
      return UsageError("no image given");
    }
    if (const auto problem = CheckEngineScope(given)) return UsageError(*problem);
    const std::vector<std::filesystem::path> images(options_.imagePaths.begin(), options_.imagePaths.end());
    if (const auto problem = CheckMarksPaths(options_.marksPattern, images)) return UsageError(*problem);
    return Run();
  }

  ParsedCommandLine Run() {
    ParsedCommandLine parsed;
    parsed.request = CommandRequest::Run;
    parsed.options = std::move(options_);
    return parsed;
  }

  // --json is --format json; given beside another --format it would be unclear which is meant.
  std::optional<std::string> CheckFormat() const {
    if (json_->count() > 0 && !formatName_.empty() && formatName_ != "json") {
      return "--json: cannot be combined with --format " + formatName_;
    }
    if (options_.video.toSeconds && *options_.video.toSeconds < options_.video.fromSeconds) {
      return "--to: comes before --from";
    }
    if (!options_.outputDir.empty() && options_.format != OutputFormat::PlainText) {
      return "--output-dir: writes text files; --format applies to standard output only";
    }
    return std::nullopt;
  }

  std::optional<std::string> CheckListing(const GivenOptions& given) const {
    if (given.besideListing) return *given.besideListing + ": does not apply to --list-fonts";
    if (!options_.imagePaths.empty()) {
      return "--list-fonts: lists the fonts of one file and takes no image, got " + Quoted(options_.imagePaths.front());
    }
    if (options_.format != OutputFormat::PlainText && options_.format != OutputFormat::JsonLines) {
      return "--list-fonts: prints text or json only";
    }
    return std::nullopt;
  }

  std::optional<std::string> CheckRunScope(const GivenOptions& given) const {
    const WatchOptions& watch = options_.watch;
    if (!watch.area) {
      if (given.watchOnly) return *given.watchOnly + ": works with --watch only";
      return std::nullopt;
    }
    if (!options_.imagePaths.empty()) {
      return "--watch: reads the screen and takes no image, got " + Quoted(options_.imagePaths.front());
    }
    if (given.filesOnly) return *given.filesOnly + ": reads or writes files, which --watch does not";
    // A text read from the screen is printed as a line or as a JSON line.
    if (options_.format != OutputFormat::PlainText && options_.format != OutputFormat::JsonLines) {
      return "--watch: prints text or json only";
    }
    if (!watch.listenAddress.empty() && !watch.websocketPort) {
      return "--listen: says where --websocket listens, and --websocket is not given";
    }
    if (!watch.allowedOrigins.empty() && !watch.websocketPort) {
      return "--allow-origin: lets pages take the texts --websocket serves, and --websocket is not given";
    }
    if (watch.openPage && !watch.websocketPort) {
      return "--open-page: opens the page --websocket serves, and --websocket is not given";
    }
    return std::nullopt;
  }

  // The exact engine takes no settings, and the search chooses all four settings itself,
  // so a setting given beside it would be lost.
  std::optional<std::string> CheckEngineScope(const GivenOptions& given) const {
    if (options_.engine == Engine::Exact) {
      const std::string first = given.classicSettings.empty() ? given.classicSearch.value_or("") : given.classicSettings.front();
      if (!first.empty()) return first + ": applies to the classic engine only (add --engine classic)";
    }
    if (options_.engine == Engine::Classic) {
      if (!options_.moreFontPaths.empty()) return std::string("--font: given more than once, reads with the exact engine only");
      if (options_.romFonts == RomFonts::All) return std::string("--all-fonts: reads with the exact engine only");
    }
    if (given.classicSearch && !given.classicSettings.empty()) {
      return given.classicSettings.front() + ": cannot be combined with --auto, which tries the settings itself";
    }
    return std::nullopt;
  }

  CLI::App app_{"", "vireon-ocr"};
  OcrOptions options_;
  std::string formatName_;  // the name given to --format, for the message about --json beside it
  CLI::Option* json_ = nullptr;
  CLI::Option* images_ = nullptr;
};

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const std::string> arguments) {
  return CommandLineReader().Parse(arguments);
}

std::string UsageText() { return CommandLineReader().HelpText(); }

}  // namespace vireon::ocr
