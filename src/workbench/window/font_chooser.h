#pragma once

#include <QDialog>

#include <cstddef>
#include <optional>

#include "workbench/window/font_offer.h"

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace vireon {

// The list a ROM image or archive of several fonts opens: each font's inner path, glyph
// count, cell size, bits per pixel and preview strip, a "Find the font" button that tries
// them on the loaded screenshot and selects the best, and Open / Cancel. Fonts that cannot
// be read are listed with their problem but cannot be chosen. The request is the caller's
// and must outlive the dialog.
class FontChooser : public QDialog {
  Q_OBJECT

 public:
  FontChooser(const FontChoiceRequest& request, QWidget* parent = nullptr);

  // The position of the selected font in the request's offers; nothing when none is.
  std::optional<std::size_t> SelectedFont() const;
  void SelectFont(std::size_t position);

  QTreeWidget& fontList() { return *list_; }
  QPushButton& findButton() { return *findButton_; }
  // What the last "Find the font" found, or why it found nothing.
  QLabel& findResult() { return *findResult_; }
  QPushButton& openButton();

 public slots:
  void findFont();

 private:
  void updateOpenButton();

  const FontChoiceRequest& request_;
  QTreeWidget* list_ = nullptr;
  QPushButton* findButton_ = nullptr;
  QLabel* findResult_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace vireon
