#include "workbench/core/settings_menus.h"

#include <string>

namespace vireon {

void SettingsMenus::CheckOnly(MenuGroup group, int index) {
  const MenuItemRange items = ItemRange(group);
  for (int item = items.first; item <= items.last; ++item) host_.SetMenuChecked(group, item, false);
  host_.SetMenuChecked(group, index, true);
}

void SettingsMenus::RunAtLastCorner() { host_.RunRecognition(choices_.lastCornerX, choices_.lastCornerY); }

void SettingsMenus::mnuthc_Click(int index) {
  if (!kThicknessItems.Contains(index)) return;
  choices_.settings.thickness = static_cast<std::int16_t>(-index);
  CheckOnly(MenuGroup::Thickness, index);
  RunAtLastCorner();
  store_.WriteIni(kGeneralSection, kThicknessKey, std::to_string(choices_.settings.thickness));
}

void SettingsMenus::mnucolgap_Click(int index) {
  if (!kColorGapItems.Contains(index)) return;
  choices_.settings.colorGap = index * kColorGapStep;
  CheckOnly(MenuGroup::ColorGap, index);
  RunAtLastCorner();
  store_.WriteIni(kGeneralSection, kColorGapKey, std::to_string(choices_.settings.colorGap));
}

void SettingsMenus::mnuclrs_Click(int index) {
  if (!kColorCountItems.Contains(index)) return;
  // This group moves its check mark before the value; the other two do it after.
  CheckOnly(MenuGroup::ColorCount, index);
  choices_.settings.colorCount = index;
  RunAtLastCorner();
  store_.WriteIni(kGeneralSection, kColorCountKey, std::to_string(choices_.settings.colorCount));
}

void SettingsMenus::mnurev_Click() {
  host_.SetReversedChecked(!host_.IsReversedChecked());
  RunAtLastCorner();
  store_.WriteIni(kGeneralSection, kReversedKey, ReversedText(host_.IsReversedChecked()));
}

}  // namespace vireon
