#include "workbench/window/font_chooser.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "workbench/window/application_info.h"

namespace vireon {
namespace {

enum Column { kPathColumn, kGlyphsColumn, kCellColumn, kBitsColumn, kPreviewColumn, kColumnCount };

QTreeWidgetItem* OfferItem(const FontOffer& offer) {
  auto* item = new QTreeWidgetItem;
  item->setText(kPathColumn, offer.path);
  if (!offer.problem.isEmpty()) {
    item->setText(kGlyphsColumn, QStringLiteral("cannot be read"));
    item->setToolTip(kPathColumn, offer.problem);
    item->setToolTip(kGlyphsColumn, offer.problem);
    // Listed so the user sees it is there, but not to be opened.
    item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    return item;
  }
  item->setText(kGlyphsColumn, QString::number(offer.glyphCount));
  item->setText(kCellColumn, QStringLiteral("%1 x %2").arg(offer.cellWidth).arg(offer.cellHeight));
  item->setText(kBitsColumn, QString::number(offer.bitsPerPixel));
  for (const int column : {kGlyphsColumn, kCellColumn, kBitsColumn}) {
    item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
  }
  if (!offer.preview.isNull()) item->setData(kPreviewColumn, Qt::DecorationRole, QPixmap::fromImage(offer.preview));
  return item;
}

}  // namespace

FontChooser::FontChooser(const FontChoiceRequest& request, QWidget* parent) : QDialog(parent), request_(request) {
  setObjectName(QStringLiteral("fontChooser"));
  setWindowTitle(QString::fromStdString(kApplication.title));
  setModal(true);

  auto* heading = new QLabel(QStringLiteral("%1 holds %2 fonts. Choose the one the text is drawn with.")
                                 .arg(QFileInfo(request.file).fileName())
                                 .arg(request.offers.size()),
                             this);
  heading->setObjectName(QStringLiteral("heading"));
  heading->setToolTip(request.file);

  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("fontList"));
  list_->setColumnCount(kColumnCount);
  list_->setHeaderLabels({QStringLiteral("Font"), QStringLiteral("Glyphs"), QStringLiteral("Cell"),
                          QStringLiteral("Bits"), QStringLiteral("Preview")});
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setUniformRowHeights(false);
  int tallest = 1;
  for (const FontOffer& offer : request.offers) {
    list_->addTopLevelItem(OfferItem(offer));
    tallest = std::max(tallest, offer.preview.height());
  }
  list_->setIconSize(QSize(kPreviewWidth, tallest));
  for (int column = kPathColumn; column < kPreviewColumn; ++column) list_->resizeColumnToContents(column);

  findButton_ = new QPushButton(QStringLiteral("&Find the font"), this);
  findButton_->setObjectName(QStringLiteral("findFont"));
  findResult_ = new QLabel(this);
  findResult_->setObjectName(QStringLiteral("findResult"));
  if (!request.findFont) {
    findButton_->setEnabled(false);
    findResult_->setText(QStringLiteral("Load a screenshot to have the fonts tried on it."));
  }
  connect(findButton_, &QPushButton::clicked, this, &FontChooser::findFont);

  buttons_ = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &FontChooser::updateOpenButton);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (SelectedFont()) accept();
  });

  auto* findRow = new QHBoxLayout;
  findRow->addWidget(findButton_);
  findRow->addWidget(findResult_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(list_, 1);
  layout->addLayout(findRow);
  layout->addWidget(buttons_);
  resize(720, 360);

  // The first font that can be read is selected, so Open works at once.
  for (std::size_t position = 0; position < request.offers.size(); ++position) {
    if (request.offers[position].problem.isEmpty()) {
      SelectFont(position);
      break;
    }
  }
  updateOpenButton();
}

std::optional<std::size_t> FontChooser::SelectedFont() const {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  const int position = list_->indexOfTopLevelItem(selected.front());
  if (position < 0 || !request_.offers.at(static_cast<std::size_t>(position)).problem.isEmpty()) return std::nullopt;
  return static_cast<std::size_t>(position);
}

void FontChooser::SelectFont(std::size_t position) {
  QTreeWidgetItem* item = list_->topLevelItem(static_cast<int>(position));
  if (item == nullptr) return;
  list_->setCurrentItem(item);
  item->setSelected(true);
  list_->scrollToItem(item);
}

QPushButton& FontChooser::openButton() { return *buttons_->button(QDialogButtonBox::Open); }

void FontChooser::findFont() {
  if (!request_.findFont) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::optional<std::size_t> found = request_.findFont();
  QApplication::restoreOverrideCursor();
  if (!found || *found >= request_.offers.size()) {
    findResult_->setText(QStringLiteral("No font explains the ink of the screenshot."));
    return;
  }
  SelectFont(*found);
  findResult_->setText(QStringLiteral("%1 explains the most ink of the screenshot.").arg(request_.offers[*found].path));
}

void FontChooser::updateOpenButton() { openButton().setEnabled(SelectedFont().has_value()); }

}  // namespace vireon
