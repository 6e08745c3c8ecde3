#include "workbench/window/scrolled_picture.h"

#include <QGridLayout>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

#include "workbench/window/picture_box.h"

namespace vireon {

ScrolledPicture::ScrolledPicture(PictureBox* picture, QWidget* parent)
    : QWidget(parent), picture_(picture), horizontal_(new QScrollBar(Qt::Horizontal, this)),
      vertical_(new QScrollBar(Qt::Vertical, this)) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  picture_->setParent(this);
  grid->addWidget(picture_, 0, 0);
  grid->addWidget(vertical_, 0, 1);
  grid->addWidget(horizontal_, 1, 0);
  horizontal_->setObjectName(QStringLiteral("horizontalBar"));
  vertical_->setObjectName(QStringLiteral("verticalBar"));
  horizontal_->hide();
  vertical_->hide();
  connect(picture_, &PictureBox::ScrollChanged, this, &ScrolledPicture::FollowPicture);
  connect(horizontal_, &QScrollBar::valueChanged, this, [this](int x) { picture_->ScrollTo(x, picture_->ScrollY()); });
  connect(vertical_, &QScrollBar::valueChanged, this, [this](int y) { picture_->ScrollTo(picture_->ScrollX(), y); });
  FollowPicture();
}

void ScrolledPicture::FollowPicture() {
  const auto follow = [](QScrollBar* bar, int content, int view, int position) {
    const QSignalBlocker quiet(bar);
    bar->setRange(0, std::max(0, content - view));
    bar->setPageStep(std::max(1, view));
    bar->setSingleStep(16);
    bar->setValue(position);
    // Showing or hiding a bar resizes the view, which calls here again.
    bar->setVisible(content > view);
  };
  follow(horizontal_, picture_->ScaleWidth(), picture_->width(), picture_->ScrollX());
  follow(vertical_, picture_->ScaleHeight(), picture_->height(), picture_->ScrollY());
}

}  // namespace vireon
