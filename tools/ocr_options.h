#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pixel_rect.h"
#include "reading/reading_font.h"
#include "reading/reading_result.h"
#include "reading/reading_settings.h"
#include "tools/video_input.h"
#include "workbench/core/auto_optimize.h"

namespace vireon::ocr {

// What standard output gets for each picture: its text, one JSON object, TSV rows of file,
// line and text, or its text as the hex bytes of the font's character codes. A recording
// gets its transcript: SubRip (for text and srt), JSON lines or TSV rows of start, end and text.
enum class OutputFormat { PlainText, JsonLines, Tsv, Codes, SubRip };

// Whether a reading equal to the last one printed, or an empty one, is printed (--unique).
enum class Repeats { Kept, LeftOut };

// Whether a reading's lines are joined into one (--join-lines): a space between Latin
// words, nothing between Japanese characters.
enum class LineJoining { AsRead, Joined };

// Exact matches whole glyphs at their true places and needs no settings; Classic is the
// window's own recognition, steered by the four settings or searched by --auto.
using Engine = reading::Engine;

// Which fonts of a ROM image or archive given to --font without a path inside it read:
// the one that explains the first pictures best, or all of them together (--all-fonts).
enum class RomFonts { Chosen, All };

// Reading the screen as a game is played (--watch) instead of reading files.
struct WatchOptions {
  std::optional<PixelRect> area;  // screen pixels; nothing: the run reads the files given
  int intervalMs = 200;            // between the starts of two readings
  int settleMs = 400;              // how long a text must stay unchanged to count as shown
  bool clipboard = false;          // each new text also goes to the clipboard
  std::optional<std::uint16_t> websocketPort;  // each new text also goes to WebSocket clients
  std::string listenAddress;  // empty: the loopback address, so only this machine connects
  // Pages from these origins may take the texts too, in the form the server compares
  // ("https://example.org", "null"); loopback pages and the program's own page always may.
  std::vector<std::string> allowedOrigins;
  bool openPage = false;  // the reading page is opened in the browser once the server listens
};

// Everything the command line can ask for. The recognition settings hold the same
// encoded values the settings menus store (thickness -N, gap index x 500000, count
// index N - 1), so a run here and a run in the window see identical input. The settings,
// the order and the search apply to the classic engine only.
struct OcrOptions {
  std::string fontPath;
  // --font given again: every font given reads, each block of text with the font that
  // explains its ink best (the exact engine only).
  std::vector<std::string> moreFontPaths;
  RomFonts romFonts = RomFonts::Chosen;
  std::vector<std::string> imagePaths;  // picture files and folders, as given
  Engine engine = Engine::Exact;
  std::optional<PixelRect> selection;  // image pixels, edges included; nothing: the whole image
  RecognitionSettings settings;
  ColorOrder order = ColorOrder::Normal;  // ColorOrder::Reversed: --reversed
  std::optional<Accuracy> autoAccuracy;   // --auto: search the settings from this accuracy
  OutputFormat format = OutputFormat::PlainText;
  std::string marksPattern;  // empty: no marks file
  Repeats repeats = Repeats::Kept;
  LineJoining joining = LineJoining::AsRead;
  std::string outputDir;  // empty: the readings go to standard output
  std::string tablePath;  // empty: no character table is written
  VideoInputOptions video;  // for inputs that are recordings
  unsigned jobs = 0;        // pictures read at once (--jobs); 0: one per core
  WatchOptions watch;
  std::string listFontsPath;  // --list-fonts: the file whose fonts are listed; nothing is read
  // The font's prepared index is kept between runs in the user's cache folder, unless
  // --no-cache asks for a run that uses no cache and leaves none.
  exact::FontCacheUse fontCache = exact::FontCacheUse::Use;
};

// --jobs takes at most this many: far more threads than cores only costs memory.
inline constexpr unsigned kMaxJobs = 256;

enum class CommandRequest { Run, ShowHelp, UsageError };

struct ParsedCommandLine {
  CommandRequest request = CommandRequest::UsageError;
  OcrOptions options;
  std::string error;  // what was wrong, for UsageError
};

// Parses the arguments after the program name. Options and image paths may be mixed;
// "--" ends the options. A value follows its option as the next argument or after "=".
ParsedCommandLine ParseCommandLine(std::span<const std::string> arguments);

// With several images one marks pattern must name a different file for each of them, or
// later images would silently overwrite earlier marks. Returns what is wrong, if anything.
std::optional<std::string> CheckMarksPaths(std::string_view pattern, std::span<const std::string> imagePaths);

// The text shown by --help and after a usage error.
std::string UsageText();

// The marks file for one image: "%n" in the pattern becomes the image's file name
// without its last extension, "%%" a single "%".
std::string MarksPathFor(std::string_view pattern, std::string_view imagePath);

// The name --auto takes for an accuracy: "high", "normal" or "low".
std::string_view AccuracyName(Accuracy accuracy);

// Coordinates of --rect lie within +-kMaxCoordinate, far beyond any screenshot, so the
// run's loops and its floating-point corner stay exact.
inline constexpr int kMaxCoordinate = 1'000'000;

}  // namespace vireon::ocr
