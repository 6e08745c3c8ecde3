#include "workbench/window/optimize_progress.h"

#include <QLabel>
#include <QScreen>

namespace vireon {
namespace {

// Place of the message in the panel: left 80, top 24, 59 pixels wide.
constexpr int kMessageCentreX = 80 + 59 / 2;
constexpr int kMessageTop = 24;

}  // namespace

OptimizeProgress::OptimizeProgress(QWidget* owner)
    : QFrame(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("optimizeProgress"));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  setFixedSize(kClientWidth, kClientHeight);
  if (owner != nullptr) setFont(owner->font());
  messageLabel_ = new QLabel(this);
  messageLabel_->setObjectName(QStringLiteral("message"));
  messageLabel_->setAlignment(Qt::AlignCenter);
  setMessage(QStringLiteral("<Message>"));
}

void OptimizeProgress::setMessage(const QString& message) {
  messageLabel_->setText(message);
  messageLabel_->adjustSize();
  messageLabel_->move(kMessageCentreX - messageLabel_->width() / 2, kMessageTop);
}

void OptimizeProgress::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  const QWidget* owner = parentWidget();
  const QScreen* shownOn = owner != nullptr ? owner->screen() : screen();
  if (shownOn == nullptr) return;
  QRect frame = frameGeometry();
  frame.moveCenter(shownOn->availableGeometry().center());
  move(frame.topLeft());
}

}  // namespace vireon
