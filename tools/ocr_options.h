#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "workbench/core/auto_optimize.h"
#include "recognition/classic/segmentation.h"
#include "recognition/classic/session_state.h"

namespace vireon::ocr {

enum class OutputFormat { PlainText, JsonLines };

// Exact matches whole glyphs at their true places and needs no settings; Classic is the
// window's own recognition, steered by the four settings or searched by --auto.
enum class Engine { Exact, Classic };

// The selection as a drag gives it: the anchor, where the button went down, and the
// release point, in image pixels. The run orders them into an inclusive rectangle.
struct SelectionPoints {
  int anchorX = 0;
  int anchorY = 0;
  int releaseX = 0;
  int releaseY = 0;
};

// A reading's lines as read, or joined into one as reading aids want them.
enum class LineJoining { AsRead, Joined };

enum class ClipboardUse { Untouched, CopyEachText };

// The screen area --watch reads, in pixels of the screen from its top-left corner.
struct WatchArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const WatchArea&, const WatchArea&) = default;
};

// --watch and the options that go with it.
struct WatchOptions {
  std::optional<WatchArea> area;  // nothing: images are read, not the screen
  std::chrono::milliseconds interval{200};
  std::chrono::milliseconds settle{400};
  ClipboardUse clipboard = ClipboardUse::Untouched;
  std::optional<std::uint16_t> websocketPort;  // --websocket
  std::string listenAddress = "127.0.0.1";     // --listen
};

// Everything the command line can ask for. The recognition settings hold the same
// encoded values the settings menus store (thickness -N, gap index x 500000, count
// index N - 1), so a run here and a run in the window see identical input. The settings,
// the order and the search apply to the classic engine only.
struct OcrOptions {
  std::string fontPath;
  std::vector<std::string> imagePaths;
  Engine engine = Engine::Exact;
  std::optional<SelectionPoints> selection;  // nothing: the whole image
  RecognitionSettings settings;
  ColorOrder order = ColorOrder::Normal;  // ColorOrder::Reversed: --reversed
  std::optional<Accuracy> autoAccuracy;   // --auto: search the settings from this accuracy
  OutputFormat format = OutputFormat::PlainText;
  std::string marksPattern;  // empty: no marks file
  LineJoining joining = LineJoining::AsRead;
  WatchOptions watch;
};

enum class CommandRequest { Run, ShowHelp, UsageError };

struct ParsedCommandLine {
  CommandRequest request = CommandRequest::UsageError;
  OcrOptions options;
  std::string error;  // what was wrong, for UsageError
};

// Parses the arguments after the program name. Options and image paths may be mixed;
// "--" ends the options. A value follows its option as the next argument or after "=".
ParsedCommandLine ParseCommandLine(std::span<const std::string> arguments);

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
