#pragma once

#include <cstdint>

#include "recognition/classic/session_state.h"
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
  // settings read afresh from the session and the check mark above. Returns when the
  // output text is final.
  virtual void RunRecognition(float cornerX, float cornerY) = 0;
};

// The handlers of the "&Settings" menu. Each one stores the chosen value in the session,
// moves the group's check mark, re-runs recognition on the last corner and then writes
// the value, so the file always holds the value the last run used. Choosing the item
// that is already checked still re-runs and rewrites.
//
// An index outside the group's items does nothing: no menu item sends one, and the
// start-up conversions filter them out.
class SettingsMenus {
 public:
  SettingsMenus(SessionState& session, SettingsHost& host, SettingsStore& store)
      : session_(session), host_(host), store_(store) {}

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

  SessionState& Session() { return session_; }
  SettingsHost& Host() { return host_; }
  SettingsStore& Store() { return store_; }

 private:
  void CheckOnly(MenuGroup group, int index);

  SessionState& session_;
  SettingsHost& host_;
  SettingsStore& store_;
};

// The text "RevColChk" holds for a check mark.
constexpr std::string_view ReversedText(bool checked) { return checked ? "True" : "False"; }

}  // namespace vireon
