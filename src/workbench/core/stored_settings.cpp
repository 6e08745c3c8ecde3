#include "workbench/core/stored_settings.h"

#include <limits>

#include "workbench/core/settings_menus.h"
#include "workbench/core/settings_store.h"

namespace vireon {
namespace {

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<int> IndexInRange(std::optional<std::int64_t> value, int first, int last) {
  if (!value || *value < first || *value > last) return std::nullopt;
  return static_cast<int>(*value);
}

}  // namespace

std::optional<std::int64_t> RoundedNumberFromText(std::string_view text, std::int64_t lowest, std::int64_t highest) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return std::nullopt;
  for (char c : whole) {
    if (!IsDigit(c)) return std::nullopt;
  }
  for (char c : fraction) {
    if (!IsDigit(c)) return std::nullopt;
  }

  // Anything past this bound is out of every range the settings use; stopping there
  // keeps the sum from overflowing however many digits the text has.
  constexpr std::int64_t kBeyondRange = std::int64_t{1} << 40;
  std::int64_t magnitude = 0;
  for (char c : whole) {
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > kBeyondRange) return std::nullopt;
  }

  // Round half to even on the digits as written: above one half rounds up, below rounds
  // down, and exactly one half goes to the even neighbour.
  if (!fraction.empty()) {
    const char firstDigit = fraction.front();
    const bool restIsZero = fraction.find_first_not_of('0', 1) == std::string_view::npos;
    const bool aboveHalf = firstDigit > '5' || (firstDigit == '5' && !restIsZero);
    const bool exactlyHalf = firstDigit == '5' && restIsZero;
    if (aboveHalf || (exactlyHalf && magnitude % 2 == 1)) ++magnitude;
  }

  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

std::optional<int> ThicknessIndexFromText(std::string_view text) {
  const std::optional<std::int64_t> value =
      RoundedNumberFromText(text, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
  if (!value) return std::nullopt;
  const std::int64_t magnitude = *value < 0 ? -*value : *value;
  return IndexInRange(magnitude, kThicknessItems.first, kThicknessItems.last);
}

std::optional<int> ColorGapIndexFromText(std::string_view text) {
  const std::optional<std::int64_t> value =
      RoundedNumberFromText(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  if (!value) return std::nullopt;
  // The quotient by the step, rounded half to even, in whole-number arithmetic so that
  // 750000 and 1250000 are exact halves.
  std::int64_t quotient = *value / kColorGapStep;
  const std::int64_t twiceRemainder = 2 * (*value % kColorGapStep);
  if (twiceRemainder > kColorGapStep || (twiceRemainder == kColorGapStep && quotient % 2 != 0)) ++quotient;
  if (twiceRemainder < -kColorGapStep || (twiceRemainder == -kColorGapStep && quotient % 2 != 0)) --quotient;
  return IndexInRange(quotient, kColorGapItems.first, kColorGapItems.last);
}

std::optional<int> ColorCountIndexFromText(std::string_view text) {
  return IndexInRange(
      RoundedNumberFromText(text, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()),
      kColorCountItems.first, kColorCountItems.last);
}

std::optional<bool> ReversedCheckFromText(std::string_view text) {
  if (text == "True") return true;
  if (text == "False") return false;
  return std::nullopt;
}

std::optional<bool> ExactEnabledFromText(std::string_view text) {
  if (text == "True") return true;
  if (text == "False") return false;
  return std::nullopt;
}

void ApplyStoredSettings(SettingsMenus& menus) {
  SettingsStore& store = menus.Store();
  if (const auto index = ThicknessIndexFromText(store.ReadIni(kGeneralSection, kThicknessKey))) {
    menus.mnuthc_Click(*index);
  }
  if (const auto index = ColorGapIndexFromText(store.ReadIni(kGeneralSection, kColorGapKey))) {
    menus.mnucolgap_Click(*index);
  }
  if (const auto index = ColorCountIndexFromText(store.ReadIni(kGeneralSection, kColorCountKey))) {
    menus.mnuclrs_Click(*index);
  }
  if (const auto checked = ReversedCheckFromText(store.ReadIni(kGeneralSection, kReversedKey))) {
    menus.Host().SetReversedChecked(*checked);
  }
}

}  // namespace vireon
