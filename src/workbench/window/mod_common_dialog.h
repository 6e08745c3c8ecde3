#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>

class QWidget;

// The open-file dialog wrapper.
namespace vireon::modCommonDialog {

// Option bits of the classic open-file dialog that callers pass.
inline constexpr std::int32_t kFileMustExist = 0x1000;  // only names of existing files are accepted
inline constexpr std::int32_t kHideReadOnly = 0x4;      // no read-only check box
inline constexpr std::int32_t kOpenExistingFile = kFileMustExist | kHideReadOnly;  // 4100

// The filter as the classic dialog takes it: a closing "|" is added when missing, then
// every "|" becomes a NUL, so with the string's own terminator the list ends in two NULs.
// "Bitmap Files|*.bmp" gives "Bitmap Files\0*.bmp\0".
std::string ConvertFilter(std::string_view filter);

// The same pairs as Qt name filters: "Bitmap Files|*.bmp" gives {"Bitmap Files (*.bmp)"},
// and "Pictures|*.bmp;*.png" gives {"Pictures (*.bmp *.png)"}. A name without a pattern
// is dropped.
QStringList NameFilters(const QString& filter);

// Shows the open-file dialog modal to `owner` and returns the full path of the chosen
// file, or the empty text when the user cancels. An empty `initialFolder` leaves the
// start folder to the system.
QString AskOpenFileName(QWidget* owner, const QString& filter, const QString& title, const QString& initialFolder,
                        std::int32_t flags);

}  // namespace vireon::modCommonDialog
