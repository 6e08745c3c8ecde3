#pragma once

// What a run of vireon-ocr was asked to do, as plain values: the command line fills them
// in tools/, and the picture batch, the recordings module and the watch module read them.
// No Qt and no FFmpeg here, so the program can parse its options without loading either.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pixel_rect.h"
#include "reading/reading_font.h"
#include "reading/reading_result.h"
#include "reading/reading_settings.h"
#include "workbench/core/auto_optimize.h"

namespace vireon::ocr {

// What starts each message on standard error.
inline constexpr std::string_view kProgram = "vireon-ocr: ";

// The exit status of vireon-ocr.
enum ExitStatus : int {
  kExitSuccess = 0,      // every image was read and recognised
  kExitInputFailed = 1,  // the font or at least one image could not be read
  kExitUsage = 2,        // the command line was wrong; the usage text was shown
  kExitIncomplete = 3,   // a reading was stopped by its time or memory budget; what it read is given
};

// How recordings are read: every `every`-th frame of the stretch from `fromSeconds` to
// `toSeconds`.
struct VideoInputOptions {
  int every = 1;
  double fromSeconds = 0.0;
  std::optional<double> toSeconds;
};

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

// Coordinates of --rect lie within +-kMaxCoordinate, far beyond any screenshot, so the
// run's loops and its floating-point corner stay exact.
inline constexpr int kMaxCoordinate = 1'000'000;

// The names --auto takes for the accuracies of "Auto Optimize...", in the order of their
// items (High is item 1).
inline constexpr std::array<std::string_view, 3> kAccuracyNames = {"high", "normal", "low"};
static_assert(static_cast<std::size_t>(Accuracy::High) == 1 &&
              static_cast<std::size_t>(Accuracy::Low) == kAccuracyNames.size());

// The name --auto takes for an accuracy: "high", "normal" or "low".
constexpr std::string_view AccuracyName(Accuracy accuracy) {
  return kAccuracyNames.at(static_cast<std::size_t>(accuracy) - 1);
}

}  // namespace vireon::ocr
