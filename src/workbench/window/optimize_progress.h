#pragma once

#include <QFrame>

class QLabel;

namespace vireon {

// The progress window of "Auto Optimize...": a small captionless panel with one centred
// message, shown without blocking while the search runs. It has no code of its own; the
// search sets its message.
class OptimizeProgress : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 224;
  static constexpr int kClientHeight = 63;

  explicit OptimizeProgress(QWidget* owner);

  QLabel& messageLabel() { return *messageLabel_; }
  // Sets the message, keeping the label centred on its place in the panel.
  void setMessage(const QString& message);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* messageLabel_ = nullptr;
};

}  // namespace vireon
