#pragma once

#include <QFrame>

class QLabel;

namespace vireon {

// The progress window of "Auto Optimize...": a small captionless panel with one centred
// message, shown without blocking while the search runs. It has no code of its own; the
// search sets its message.
class frmAnal : public QFrame {  // NOLINT(readability-identifier-naming)
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 224;
  static constexpr int kClientHeight = 63;

  explicit frmAnal(QWidget* owner);

  QLabel& lblMes() { return *lblMes_; }
  // Sets the message, keeping the label centred on its design place.
  void SetMessage(const QString& message);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* lblMes_ = nullptr;
};

}  // namespace vireon
