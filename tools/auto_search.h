#pragma once

#include <array>

#include "workbench/core/auto_optimize.h"
#include "reading/reading_service.h"
#include "tools/ocr_options.h"
#include "tools/ocr_output.h"
#include "workbench/core/settings_menus.h"

namespace vireon::ocr {

// The points of a selection as the drag the reading service takes.
constexpr reading::SelectionDrag DragOf(const SelectionPoints& points) {
  return reading::SelectionDrag{static_cast<float>(points.anchorX), static_cast<float>(points.anchorY),
                                static_cast<float>(points.releaseX), static_cast<float>(points.releaseY)};
}

// The window's side of the settings handlers without a window: check marks as plain
// fields, and a recognition run that behaves like the release on the screenshot, with the
// selection's anchor fixed and the reversed check read from its mark.
class BatchSettingsHost final : public SettingsHost {
 public:
  // The check marks start where `session.settings` and `order` put them, as the window's
  // menus agree with its settings.
  BatchSettingsHost(reading::ReadingService& service, PictureSurface& surface, TextHolder& text, float anchorX,
                    float anchorY, ColorOrder order);

  void SetMenuChecked(MenuGroup group, int index, bool checked) override;
  bool IsMenuChecked(MenuGroup group, int index) const;
  bool IsReversedChecked() const override { return reversedChecked_; }
  void SetReversedChecked(bool checked) override { reversedChecked_ = checked; }
  void RunRecognition(float cornerX, float cornerY) override;

  // What the last run read.
  const reading::Reading& LastReading() const { return reading_; }

 private:
  reading::ReadingService& service_;
  PictureSurface& surface_;
  TextHolder& text_;
  float anchorX_;
  float anchorY_;
  // Indexed by MenuGroup, then by item index; the largest group has ten items.
  std::array<std::array<bool, 10>, 3> checks_{};
  bool reversedChecked_ = false;
  reading::Reading reading_;
};

struct AutoSearchResult {
  AutoSearchReport report;
  bool reversedChecked = false;  // the reversed check the search ended with
  reading::Reading lastRun;       // the run of the trial it ended at
};

// "Auto Optimize..." as a batch user answers it: No to "continue?" at the first result and
// Yes to every lower accuracy. It starts from what the window holds after the user's
// release: one completed run on the selection with the settings in `session` and `order`.
// It ends with the settings of its last trial in the service's classic session and that
// trial's marks on `surface`; no settings file is read or written.
AutoSearchResult RunAutoSearch(reading::ReadingService& service, PictureSurface& surface,
                               const SelectionPoints& points, ColorOrder order, Accuracy accuracy);

}  // namespace vireon::ocr
