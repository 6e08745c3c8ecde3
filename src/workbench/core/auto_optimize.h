#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/text_holder.h"
#include "reading/reading_settings.h"
#include "workbench/core/settings_menus.h"

namespace vireon {

inline constexpr std::string_view kAnalyzingLabel = "Analyzing, wait a bit...";
inline constexpr std::string_view kPatienceLabel = "They say patience is a virtue...";
inline constexpr std::string_view kResultQuestion =
    "It seems we have some result but i can analyze a bit more so do you wanna continue?";
inline constexpr std::string_view kLowerAccuracyQuestion = "Do you want to try with lower accuracy?";
inline constexpr std::string_view kNothingFoundMessage =
    "Dang! Are you sure there is something to analyze in that area?";

// The items of "Auto Optimize...", by their index. The search itself may go on to level 4.
enum class Accuracy : std::int16_t { High = 1, Normal = 2, Low = 3 };
inline constexpr std::int16_t kLowestAccuracyLevel = 4;

enum class Answer { Yes, No };

enum class OptimizeOutcome {
  StoppedAtResult,        // No to a result question: that trial's settings stay in force
  DeclinedLowerAccuracy,  // No to the lower-accuracy question
  NothingFound,           // every level tried; the "Dang!" message was shown
};

// The progress window and the message boxes of the search. All boxes are modal and
// titled with the application title.
class OptimizeDialogs {
 public:
  virtual ~OptimizeDialogs() = default;

  // Shows the progress window without blocking the search (again, if it was hidden by a
  // message box) and puts `label` in it.
  virtual void ShowProgress(std::string_view label) = 0;
  // Closes the progress window. Called once on every way out of the search.
  virtual void CloseProgress() = 0;

  // Yes/No with the warning icon.
  virtual Answer AskToContinueAfterResult(std::string_view question) = 0;
  // Yes/No with the error icon.
  virtual Answer AskForLowerAccuracy(std::string_view question) = 0;
  // OK with the error icon; the progress window is already closed.
  virtual void ShowNothingFound(std::string_view message) = 0;

  // Called after every trial's recognition run, before its text is judged. The window
  // may repaint here so the text box and the progress label keep up with the search.
  virtual void TrialFinished() {}
};

// Size of the rectangle between the anchor and the last corner, without adding 1.
struct SearchSize {
  float width = 0;
  float height = 0;
};

SearchSize SearchSizeBetween(float anchorX, float anchorY, float cornerX, float cornerY);

// How many characters a trial's text must exceed to be a result: the whole character
// cells that fit in the rectangle, divided by the level. nullopt when a cell dimension
// is 0 (no font, or a font that declares a zero cell): no text is a result then.
std::optional<double> ResultThreshold(SearchSize size, std::uint8_t cellWidth, std::uint8_t cellHeight,
                                      std::int16_t level);

// True when a text of `length` UTF-16 code units is a result: not empty and strictly
// longer than the threshold.
bool IsResult(std::size_t length, std::optional<double> threshold);

// One trial of the search: the settings and the colour order it reads with.
struct SearchTrial {
  RecognitionSettings settings;
  ColorOrder order = ColorOrder::Normal;
};

// What the search asks of whoever runs it. `trial` reads the selection with a trial's
// settings and returns the length of the text it gave, in UTF-16 code units. `move`, when
// given, hears each step of the walk through the settings groups before the trials under
// it (the window moves its menus there, as a click on the item would).
struct SearchSteps {
  std::function<std::size_t(const SearchTrial& trial)> trial;
  std::function<void(MenuGroup group, int index)> move;
};

// What the search judges trials by: the selection's size and the font's character cell.
struct SearchField {
  SearchSize size;
  std::uint8_t cellWidth = 0;
  std::uint8_t cellHeight = 0;
};

// The settings search of "Auto Optimize...": walks color gap 0..3, color count 0..4 and
// thickness 1..2, and tries each combination with the normal and the reversed colour
// order, from `accuracy` down to level 4 as long as the dialogs agree (a trial whose text
// is a result asks whether to go on; a pass without one asks for a lower accuracy).
// Returns how it ended; the last trial is the one it ended at. `level`, when given,
// receives the level of the last pass.
OptimizeOutcome SearchSettings(const SearchField& field, Accuracy accuracy, const SearchSteps& steps,
                               OptimizeDialogs& dialogs, int* level = nullptr);

// The font's character cell, in pixels.
struct CellSize {
  std::uint8_t width = 0;
  std::uint8_t height = 0;
};

// "Auto Optimize...": walks color gap 0..3, color count 0..4, thickness 1..2 through the
// settings handlers and tries each combination with the reversed check cleared and set,
// from `accuracy` down to level 4 as long as the user agrees. Every handler call and
// every trial re-runs recognition and writes its key (144 runs and 144 writes a pass).
// The settings of the last trial stay in force; nothing is restored. `output` is the
// text the recognition runs write; the anchor is the selection's fixed corner.
// `cell` is the classic font's. Whoever reads wants the readings to share their work for
// its duration (reading::RepeatedReadings).
OptimizeOutcome RunAutoOptimize(SettingsMenus& menus, const TextHolder& output, OptimizeDialogs& dialogs,
                                Accuracy accuracy, float anchorX, float anchorY, CellSize cell);

}  // namespace vireon
