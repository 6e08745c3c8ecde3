#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vireon {

class SettingsMenus;

// Turning the texts of the settings file back into menu items at start-up.
//
// A text counts as a number when, after blanks (spaces, tabs) at either end, it is an
// optional "+" or "-" followed by decimal digits with at most one "." among or after
// them, and at least one digit: "3", " -3 ", "+2", "1.5", ".5", "2." are numbers;
// "", "-", "1e3", "0x10", "1,000", "- 3" and "abc" are not. A number is rounded to the
// nearest integer, halves to the even neighbour, exactly as written (no binary
// rounding of long fractions). A number outside the range of the integer it converts
// to, or one that no menu item takes, is ignored: the setting keeps its value.

// "Thickness": 16-bit, absolute value, menu index 1..5 ("-3" and "3" both give 3).
std::optional<int> ThicknessIndexFromText(std::string_view text);

// "ColGap": 32-bit, divided by 500000, the quotient rounded to 16-bit, menu index 0..3
// ("750000" and "1250000" both give 2).
std::optional<int> ColorGapIndexFromText(std::string_view text);

// "Colors": 16-bit, menu index 0..9.
std::optional<int> ColorCountIndexFromText(std::string_view text);

// "RevColChk": "True" checks, "False" clears; any other text leaves the check mark as
// it is (the empty text means the key was never stored).
std::optional<bool> ReversedCheckFromText(std::string_view text);

// "&Exact Match" is kept in a section of its own, so the "General" section stays as the
// classic engine has always written it. The value is "True" or "False".
inline constexpr std::string_view kExactSection = "Exact";
inline constexpr std::string_view kExactEnabledKey = "Enabled";

constexpr std::string_view ExactEnabledText(bool enabled) { return enabled ? "True" : "False"; }
// "True" and "False" as written; any other text, the empty one of a key never written
// included, gives nothing and leaves the check mark as it is.
std::optional<bool> ExactEnabledFromText(std::string_view text);

// The number a settings text stands for, rounded as above, or nullopt when the text is
// not a number or lies outside the given range of integers.
std::optional<std::int64_t> RoundedNumberFromText(std::string_view text, std::int64_t lowest, std::int64_t highest);

// Restores the four recognition settings from the menus' store, in this order: the
// thickness, color gap and color count through their menu handlers (each re-runs
// recognition and rewrites its key in the form of its menu item), then the reversed
// check mark directly, with no run and no write. Keys that are missing or hold texts
// no menu item takes change nothing and write nothing.
void ApplyStoredSettings(SettingsMenus& menus);

}  // namespace vireon
