#include "workbench/window/frm_anal.h"

#include <QLabel>
#include <QScreen>

namespace vireon {
namespace {

// Design place of the message: left 80, top 24, 59 pixels wide.
constexpr int kMessageCentreX = 80 + 59 / 2;
constexpr int kMessageTop = 24;

}  // namespace

frmAnal::frmAnal(QWidget* owner)
    : QFrame(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmAnal"));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(2);
  setFixedSize(kClientWidth, kClientHeight);
  if (owner != nullptr) setFont(owner->font());
  lblMes_ = new QLabel(this);
  lblMes_->setObjectName(QStringLiteral("lblMes"));
  lblMes_->setAlignment(Qt::AlignCenter);
  SetMessage(QStringLiteral("<Message>"));
}

void frmAnal::SetMessage(const QString& message) {
  lblMes_->setText(message);
  lblMes_->adjustSize();
  lblMes_->move(kMessageCentreX - lblMes_->width() / 2, kMessageTop);
}

void frmAnal::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  const QWidget* owner = parentWidget();
  const QScreen* shownOn = owner != nullptr ? owner->screen() : screen();
  if (shownOn == nullptr) return;
  QRect frame = frameGeometry();
  frame.moveCenter(shownOn->availableGeometry().center());
  move(frame.topLeft());
}

}  // namespace vireon
