#pragma once

#include <cstdint>

#include "reading/reading_settings.h"
#include "workbench/core/settings_store.h"

namespace vireon {

// The three menu groups whose items share one handler, told apart by an index.
enum class MenuGroup { Thickness, ColorGap, ColorCount };

// The indices of a group's items, both ends included.
struct MenuItemRange {
  int first;
  int last;
  constexpr bool Contains(int index) const { return index >= first && index <= last; }
};

inline constexpr MenuItemRange kThicknessItems{1, 5};   // "&1".."&5", the thickness is minus the index
inline constexpr MenuItemRange kColorGapItems{0, 3};    // "&None".."&Large", the gap is index x 500000
inline constexpr MenuItemRange kColorCountItems{0, 9};  // "&1".."1&0", the count is the index
inline constexpr std::int32_t kColorGapStep = 500000;

constexpr MenuItemRange ItemRange(MenuGroup group) {
  switch (group) {
    case MenuGroup::Thickness: return kThicknessItems;
    case MenuGroup::ColorGap: return kColorGapItems;
    case MenuGroup::ColorCount: return kColorCountItems;
  }
  return kThicknessItems;
}

// What the settings menus steer, and what every reading the window starts takes with it:
// the four settings, and the corner given to the last reading that had a font, which the
// menus read again. The window owns it; the reading service keeps none of it.
struct ReadingChoices {
  RecognitionSettings settings;
  float lastCornerX = 0;
  float lastCornerY = 0;
};

// What the settings handlers need from the window (QActions there, plain fields in the
// command-line tool).
class SettingsHost {
 public:
  virtual ~SettingsHost() = default;

  // Sets or removes the check mark of one item of a group.
  virtual void SetMenuChecked(MenuGroup group, int index, bool checked) = 0;

  // The check mark of "&Reversed Color Check", which is the reversed colour check itself:
  // the recognition run must read it from here.
  virtual bool IsReversedChecked() const = 0;
  virtual void SetReversedChecked(bool checked) = 0;

  // One recognition run, as a mouse release over the screenshot at (cornerX, cornerY)
  // would start it: the rectangle from the selection's anchor to that corner, the
  // settings read afresh from the menus' choices and the check mark above. A run that had
  // a font makes the corner the choices' last corner. Returns when the output text is final.
  virtual void RunRecognition(float cornerX, float cornerY) = 0;
};

// The handlers of the "&Settings" menu. Each one stores the chosen value in the choices,
// moves the group's check mark, re-runs recognition on the last corner and then writes
// the value, so the file always holds the value the last run used. Choosing the item
// that is already checked still re-runs and rewrites.
//
// An index outside the group's items does nothing: no menu item sends one, and the
// start-up conversions filter them out.
class SettingsMenus {
 public:
  SettingsMenus(ReadingChoices& choices, SettingsHost& host, SettingsStore& store)
      : choices_(choices), host_(host), store_(store) {}

  // Thickness "&1".."&5": writes "Thickness" as "-1".."-5".
  void mnuthc_Click(int index);
  // Color Gap "&None".."&Large": writes "ColGap" as "0", "500000", "1000000", "1500000".
  void mnucolgap_Click(int index);
  // Color Count "&1".."1&0" (indices 0..9): writes "Colors" as "0".."9".
  void mnuclrs_Click(int index);
  // "&Reversed Color Check": toggles, runs, writes "RevColChk" as "True" or "False".
  void mnurev_Click();

  // A recognition run on the rectangle of the last run, as every handler makes.
  void RunAtLastCorner();

  ReadingChoices& Choices() { return choices_; }
  SettingsHost& Host() { return host_; }
  SettingsStore& Store() { return store_; }

 private:
  void CheckOnly(MenuGroup group, int index);

  ReadingChoices& choices_;
  SettingsHost& host_;
  SettingsStore& store_;
};

// The text "RevColChk" holds for a check mark.
constexpr std::string_view ReversedText(bool checked) { return checked ? "True" : "False"; }

}  // namespace vireon
