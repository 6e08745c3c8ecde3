// Font commands, the preview strip and the startup sequence of the main window.

#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include "application_info.h"
#include "dialogs.h"
#include "frm_main.h"
#include "mod_common_dialog.h"
#include "nftr_font.h"
#include "stored_settings.h"

namespace vireon {
namespace {

inline constexpr int kPreviewCellsPerRow = 70;
inline constexpr Color kPreviewInk = 0xFFFFFF;

std::string SettingText(const QString& text) { return text.toStdString(); }
QString FromSettingText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void frmMain::Form_Load() {
  state_.settings = RecognitionSettings{};
  RestoreLastFont();
  ApplyStoredSettings(menus_);
  setWindowTitle(QString::fromStdString(VersionText(kApplication)));
  RestoreExactMatch();
}

void frmMain::mnunftr_Click() {
  const QString path = dialogs_.AskOpenFileName(this, QStringLiteral("NFTR Files|*.nftr"),
                                                QStringLiteral("Load Nintendo Font Resource"), QString(),
                                                modCommonDialog::kOpenExistingFile);
  if (path.isEmpty()) return;
  if (!LoadNftr(path)) return;
  dialogs_.ShowMessage(this, QStringLiteral("Nintendo Font Resource file loaded successfully!"),
                       MessageIcon::Information, MessageButtons::Ok);
}

bool frmMain::LoadNftr(const QString& path) {
  Result<NftrFont> font = ReadUsableNftr(QFile::encodeName(path).toStdString());
  if (!font) {
    // The reader's message names the file and the fault; the font in use stays.
    ShowError(QStringLiteral("The font could not be loaded.\n%1").arg(QString::fromStdString(font.error())));
    return false;
  }
  state_.SetFont(std::move(font).value());
  PrepareExactFont(path);
  DrawFontPreview();
  settings_.WriteIni(kGeneralSection, kFontKey, SettingText(path));
  lbl_[1]->hide();
  return true;
}

void frmMain::RestoreLastFont() {
  if (!FileExists(FromSettingText(settings_.ReadIni(kGeneralSection, kFontKey)))) return;
  LoadNftr(FromSettingText(settings_.ReadIni(kGeneralSection, kFontKey)));
}

bool frmMain::FileExists(const QString& path) {
  if (path.isEmpty()) return false;
  if (QFileInfo(path).isDir()) return false;
  QFile file(path);
  const bool opened = file.open(QIODevice::ReadOnly);
  file.close();
  return opened;
}

void frmMain::DrawFontPreview() {
  dArea_->Clear();
  const NftrFont& font = state_.font;
  const int width = font.cellWidth;
  const int height = font.cellHeight;
  // A cell without columns gives no place to draw anything.
  if (width == 0) return;
  const int lastPosition = std::min(font.recordCount, font.LastGlyphPosition());
  for (int k = 0; k < lastPosition; ++k) {
    const int cellLeft = (k % kPreviewCellsPerRow) * (width + 1);
    const int cellTop = (k / kPreviewCellsPerRow) * (height + 1);
    // Cells only move right and down from here; one that starts below the strip ends it.
    if (cellTop >= dArea_->ScaleHeight()) break;
    if (cellLeft >= dArea_->ScaleWidth()) continue;
    const std::string& bits = font.glyphs[static_cast<std::size_t>(k) + 1].bits;
    for (std::size_t i = 0; i < bits.size(); ++i) {
      if (bits[i] != '1') continue;
      const int column = static_cast<int>(i % static_cast<std::size_t>(width));
      const auto row = static_cast<std::int64_t>(i / static_cast<std::size_t>(width));
      const std::int64_t y = row + cellTop;
      if (y >= dArea_->ScaleHeight()) break;
      dArea_->SetPixel(column + cellLeft, static_cast<int>(y), kPreviewInk);
    }
  }
}

}  // namespace vireon
