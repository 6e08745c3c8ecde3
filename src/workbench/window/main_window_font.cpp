// Font commands, the font strip and the startup sequence of the main window.

#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include "font/nftr_font.h"
#include "workbench/core/font_candidates.h"
#include "workbench/core/font_file_contents.h"
#include "workbench/core/stored_settings.h"
#include "workbench/window/application_info.h"
#include "workbench/window/dialogs.h"
#include "workbench/window/main_window.h"

namespace vireon {
namespace {

std::string LocalText(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString FromLocalText(const std::string& text) { return QFile::decodeName(QByteArray::fromStdString(text)); }

FontOffer OfferFor(const FontCandidates& candidates, std::size_t position) {
  const PackedFontSummary& summary = candidates.Summary(position);
  FontOffer offer;
  offer.path = QString::fromStdString(summary.path);
  offer.glyphCount = summary.glyphCount;
  offer.cellWidth = summary.cellWidth;
  offer.cellHeight = summary.cellHeight;
  offer.bitsPerPixel = summary.bitsPerPixel;
  offer.problem = QString::fromStdString(summary.problem);
  if (const DecodedFont* font = candidates.Decoded(position)) offer.preview = FontPreviewStrip(*font);
  return offer;
}

}  // namespace

void MainWindow::restoreSettings() {
  choices_.settings = RecognitionSettings{};
  restoreLastFont();
  ApplyStoredSettings(menus_);
  setWindowTitle(QString::fromStdString(VersionText(kApplication)));
  restoreExactMatch();
  restoreReadingActions();
}

void MainWindow::loadFont() {
  const QString path = dialogs_.AskExistingFile(this, FontNameFilters(), QStringLiteral("Load Nintendo Font Resource"),
                                                windowSettings_.StartFolder(FileKind::Font));
  if (path.isEmpty()) return;
  windowSettings_.RememberFolder(FileKind::Font, path);
  if (!loadFontFile(path)) return;
  dialogs_.ShowMessage(this, QStringLiteral("Nintendo Font Resource file loaded successfully!"),
                       MessageIcon::Information, MessageButtons::Ok);
}

bool MainWindow::loadFontFile(const QString& path, FontOrigin origin) {
  const FontLocation location = FontLocationFromKey(LocalText(path));
  // Only a file the user gives now asks which of its fonts; a kept font names its own, and
  // a start-up that stops at a question would be no start-up.
  if (location.innerPath.empty() && origin == FontOrigin::Chosen) {
    if (const std::optional<PackedFontList> fonts = FontsToChooseFrom(location.file)) {
      const std::optional<FontLocation> chosen = chooseFont(location.file, *fonts);
      return chosen && openFont(*chosen, origin);
    }
  }
  // Everything else goes to the font readers, whose messages name the file (and the inner
  // path) and the fault: a font file, a packed file with no font, broken tables.
  return openFont(location, origin);
}

std::optional<FontLocation> MainWindow::chooseFont(const std::string& file, const PackedFontList& fonts) {
  if (fonts.fonts.size() == 1) return FontLocation{file, fonts.fonts.front().path};
  const FontCandidates candidates(file, fonts);
  FontChoiceRequest request;
  request.file = FromLocalText(file);
  QStringList problems;
  for (std::size_t position = 0; position < candidates.Count(); ++position) {
    request.offers.push_back(OfferFor(candidates, position));
    if (!request.offers.back().problem.isEmpty()) problems.push_back(request.offers.back().problem);
  }
  if (problems.size() == static_cast<qsizetype>(candidates.Count())) {
    showError(QStringLiteral("The font could not be loaded: no font of %1 can be read.\n%2")
                  .arg(request.file, problems.join(QLatin1Char('\n'))));
    return std::nullopt;
  }
  const std::optional<Picture>& screenshot = screenshotArea_->Surface().CurrentPicture();
  if (screenshot) {
    request.findFont = [&candidates, &screenshot] { return candidates.FindFont(*screenshot); };
  }
  const std::optional<std::size_t> chosen = dialogs_.AskFont(this, request);
  if (!chosen || *chosen >= candidates.Count()) return std::nullopt;
  return candidates.Location(*chosen);
}

bool MainWindow::openFont(const FontLocation& location, FontOrigin origin) {
  const std::string key = FontKeyText(location);
  reading::ReadingFont font = reading::OpenReadingFont(key, reading::FontSides::Both, exact::FontCacheUse::Use);
  if (!reading::SomeEngineReads(font)) {
    // The reader's message names the file and the fault; the font in use stays.
    showError(QStringLiteral("The font could not be loaded.\n%1").arg(QString::fromStdString(font.classicProblem)));
    return false;
  }
  // An engine whose reader refused the file has no font; its problem is told at its
  // first reading.
  reading_.UseFont(std::move(font));
  exactFontProblemShown_ = false;
  classicFontProblemShown_ = false;
  drawFontStrip();
  windowSettings_.SetFontPath(FromLocalText(key));
  fontHint_->hide();
  if (origin == FontOrigin::Chosen) {
    recentFonts_.Add(key);
    updateRecentMenus();
  }
  updateFontStatus();
  // The selection stays and is read with the new font, so trying one font after another
  // on the same text takes one step each.
  if (selection_.Lines()[0].visible && screenshotArea_->HasPicture()) {
    RunRecognition(choices_.lastCornerX, choices_.lastCornerY);
  }
  return true;
}

void MainWindow::restoreLastFont() {
  const QString stored = windowSettings_.FontPath();
  if (stored.isEmpty()) return;
  if (!fileExists(FromLocalText(FontLocationFromKey(LocalText(stored)).file))) return;
  loadFontFile(stored, FontOrigin::Restored);
}

bool MainWindow::fileExists(const QString& path) {
  if (path.isEmpty()) return false;
  if (QFileInfo(path).isDir()) return false;
  QFile file(path);
  const bool opened = file.open(QIODevice::ReadOnly);
  file.close();
  return opened;
}

void MainWindow::drawFontStrip() { fontStrip_->ShowFont(reading_.ClassicFont(), reading_.SharedExactFont()); }

}  // namespace vireon
