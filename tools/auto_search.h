#pragma once

#include <array>

#include "workbench/core/auto_optimize.h"
#include "tools/ocr_options.h"
#include "tools/ocr_output.h"
#include "recognition/classic/recognition_run.h"
#include "workbench/core/settings_menus.h"

namespace vireon::ocr {

// The window's side of the settings handlers without a window: check marks as plain
// fields, and a recognition run that behaves like the release on the screenshot, with the
// selection's anchor fixed and the reversed check read from its mark.
class BatchSettingsHost final : public SettingsHost {
 public:
  // The check marks start where `session.settings` and `order` put them, as the window's
  // menus agree with its settings.
  BatchSettingsHost(SessionState& session, PictureSurface& surface, TextHolder& text, float anchorX, float anchorY,
                    ColorOrder order);

  void SetMenuChecked(MenuGroup group, int index, bool checked) override;
  bool IsMenuChecked(MenuGroup group, int index) const;
  bool IsReversedChecked() const override { return reversedChecked_; }
  void SetReversedChecked(bool checked) override { reversedChecked_ = checked; }
  void RunRecognition(float cornerX, float cornerY) override;

  // What the last run read: its rectangle, census and records.
  const RunReport& LastReport() const { return report_; }

 private:
  SessionState& session_;
  PictureSurface& surface_;
  TextHolder& text_;
  float anchorX_;
  float anchorY_;
  // Indexed by MenuGroup, then by item index; the largest group has ten items.
  std::array<std::array<bool, 10>, 3> checks_{};
  bool reversedChecked_ = false;
  RunReport report_;
};

struct AutoSearchResult {
  AutoSearchReport report;
  bool reversedChecked = false;  // the reversed check the search ended with
  RunReport lastRun;             // the run of the trial it ended at
};

// "Auto Optimize..." as a batch user answers it: No to "continue?" at the first result and
// Yes to every lower accuracy. It starts from what the window holds after the user's
// release: one completed run on the selection with the settings in `session` and `order`.
// It ends with the settings of its last trial in `session`, that trial's text in `text`
// and its marks on `surface`; no settings file is read or written.
AutoSearchResult RunAutoSearch(SessionState& session, PictureSurface& surface, TextHolder& text,
                               const SelectionPoints& points, ColorOrder order, Accuracy accuracy);

}  // namespace vireon::ocr
