#pragma once

#include <QWidget>

class QScrollBar;

namespace vireon {

class PictureBox;

// A picture area with the scroll bars it needs: each bar shows only while the surface is
// larger than the view that way, so a picture that fits looks as it always did.
class ScrolledPicture : public QWidget {
  Q_OBJECT

 public:
  // Takes `picture` as its child.
  ScrolledPicture(PictureBox* picture, QWidget* parent = nullptr);

  QScrollBar& HorizontalBar() { return *horizontal_; }
  QScrollBar& VerticalBar() { return *vertical_; }

 private:
  void FollowPicture();

  PictureBox* picture_;
  QScrollBar* horizontal_;
  QScrollBar* vertical_;
};

}  // namespace vireon
