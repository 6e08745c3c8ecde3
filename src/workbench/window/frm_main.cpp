#include "workbench/window/frm_main.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>

#include "workbench/window/application_info.h"
#include "workbench/window/dialogs.h"
#include "platform/qt/reading_server.h"

namespace vireon {
namespace {

// Tahoma where it is installed, else the system's sans serif face.
QFont WindowFont(qreal pointSize) {
  QFont font(QStringLiteral("Tahoma"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(pointSize);
  return font;
}

// The client area: fixed size, controls at fixed places, and a thin frame around the
// screenshot area so its edge shows on a light window background.
class ClientArea : public QWidget {
 public:
  explicit ClientArea(QWidget* parent) : QWidget(parent) { setFixedSize(frmMain::kClientWidth, frmMain::kClientHeight); }
  void SetFramed(QWidget* framed) { framed_ = framed; }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    if (framed_ == nullptr) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(framed_->geometry().adjusted(-1, -1, 0, 0));
  }

 private:
  QWidget* framed_ = nullptr;
};

// A hint label: sized to its text, transparent, disabled, and letting the mouse through
// to the area it lies on.
QLabel* HintLabel(const QString& caption, QWidget* parent, int left, int top) {
  auto* label = new QLabel(caption, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setEnabled(false);
  label->move(left, top);
  label->adjustSize();
  return label;
}

}  // namespace

frmMain::frmMain(Dialogs& dialogs, SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs),
      settings_(settings) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QString::fromStdString(kApplication.title));
  setFont(WindowFont(8.25));
  CreateControls();
  CreateMenus();
  // The window takes the size of its menu bar and client area and keeps it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

frmMain::~frmMain() = default;

void frmMain::CreateControls() {
  auto* client = new ClientArea(this);
  setCentralWidget(client);

  main_ = new PictureBox(256, 384, palette().color(QPalette::Base), client);
  main_->setObjectName(QStringLiteral("main"));
  main_->move(8, 8);
  main_->setCursor(Qt::CrossCursor);
  main_->SetSelection(&selection_);
  client->SetFramed(main_);
  connect(main_, &PictureBox::MouseDown, this, &frmMain::main_MouseDown);
  connect(main_, &PictureBox::MouseMove, this, &frmMain::main_MouseMove);
  connect(main_, &PictureBox::MouseUp, this, &frmMain::main_MouseUp);

  lbl_[0] = HintLabel(QStringLiteral("Screenshot will be shown here"), main_, 48, 176);
  lbl_[0]->setObjectName(QStringLiteral("lbl(0)"));

  dArea_ = new PictureBox(520, 112, Qt::black, client);
  dArea_->setObjectName(QStringLiteral("dArea"));
  dArea_->move(8, 400);
  dArea_->setEnabled(false);

  lbl_[1] = HintLabel(QStringLiteral("Load NFTR!"), dArea_, 232, 48);
  lbl_[1]->setObjectName(QStringLiteral("lbl(1)"));
  QPalette white = lbl_[1]->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    white.setColor(group, QPalette::WindowText, Qt::white);
  }
  lbl_[1]->setPalette(white);

  text_ = new UnicodeTextBox(client);
  text_->setObjectName(QStringLiteral("text"));
  text_->setGeometry(272, 8, 256, 385);
  text_->setFont(WindowFont(9.75));
}

void frmMain::CreateMenus() {
  const auto item = [this](QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // Shortcuts must work wherever the focus is in the window, the text box included.
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
  };
  const auto group = [this](const QString& name) {
    auto* actions = new QActionGroup(this);
    actions->setObjectName(name);
    actions->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    return actions;
  };

  QMenu* mnufile = menuBar()->addMenu(QStringLiteral("&File"));
  mnufile->setObjectName(QStringLiteral("mnufile"));
  mnuload_ = item(mnufile, QStringLiteral("mnuload"), QStringLiteral("&Load Screen Shot"), QKeySequence(Qt::CTRL | Qt::Key_O));
  mnunftr_ = item(mnufile, QStringLiteral("mnunftr"), QStringLiteral("Load &NFTR"), QKeySequence(Qt::CTRL | Qt::Key_L));
  mnuexit_ = item(mnufile, QStringLiteral("mnuexit"), QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(mnuload_, &QAction::triggered, this, &frmMain::mnuload_Click);
  connect(mnunftr_, &QAction::triggered, this, &frmMain::mnunftr_Click);
  connect(mnuexit_, &QAction::triggered, this, &frmMain::mnuexit_Click);

  QMenu* mnutools = menuBar()->addMenu(QStringLiteral("&Tools"));
  mnutools->setObjectName(QStringLiteral("mnutools"));
  mnucapture_ =
      item(mnutools, QStringLiteral("mnucapture"), QStringLiteral("&Capture Screen"), QKeySequence(Qt::CTRL | Qt::Key_D));
  connect(mnucapture_, &QAction::triggered, this, &frmMain::mnucapture_Click);
  mnuagain_ =
      item(mnutools, QStringLiteral("mnuagain"), QStringLiteral("Capture &Again"), QKeySequence(Qt::CTRL | Qt::Key_R));
  mnuagain_->setEnabled(false);
  connect(mnuagain_, &QAction::triggered, this, &frmMain::mnuagain_Click);
  mnuexact_ = item(mnutools, QStringLiteral("mnuexact"), QStringLiteral("&Exact Match"), QKeySequence(Qt::CTRL | Qt::Key_E));
  mnuexact_->setCheckable(true);
  mnuexact_->setChecked(false);
  // The menu has already moved the check mark when this fires.
  connect(mnuexact_, &QAction::triggered, this, &frmMain::AfterExactToggled);
  mnuwhole_ = item(mnutools, QStringLiteral("mnuwhole"), QStringLiteral("Read &Whole Screen"), QKeySequence(Qt::CTRL | Qt::Key_W));
  connect(mnuwhole_, &QAction::triggered, this, &frmMain::mnuwhole_Click);
  CreateReadingItems(mnutools);

  QMenu* mnusettings = menuBar()->addMenu(QStringLiteral("&Settings"));
  mnusettings->setObjectName(QStringLiteral("mnusettings"));

  QMenu* mnuthickness = mnusettings->addMenu(QStringLiteral("T&hickness"));
  mnuthickness->setObjectName(QStringLiteral("mnuthickness"));
  QActionGroup* thicknessGroup = group(QStringLiteral("mnuthc"));
  for (int index = 1; index <= 5; ++index) {
    QAction* action = item(mnuthickness, QStringLiteral("mnuthc(%1)").arg(index), QStringLiteral("&%1").arg(index),
                           QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_F1 + index - 1)));
    action->setCheckable(true);
    action->setChecked(index == 2);
    thicknessGroup->addAction(action);
    connect(action, &QAction::triggered, this, [this, index] { mnuthc_Click(index); });
    mnuthc_[static_cast<std::size_t>(index)] = action;
  }

  QMenu* mnucol = mnusettings->addMenu(QStringLiteral("&Color Gap"));
  mnucol->setObjectName(QStringLiteral("mnucol"));
  QActionGroup* gapGroup = group(QStringLiteral("mnucolgap"));
  const std::array<QString, 4> gapCaptions{QStringLiteral("&None"), QStringLiteral("&Small"), QStringLiteral("&Medium"),
                                           QStringLiteral("&Large")};
  for (int index = 0; index <= 3; ++index) {
    QAction* action = item(mnucol, QStringLiteral("mnucolgap(%1)").arg(index), gapCaptions[static_cast<std::size_t>(index)],
                           QKeySequence(Qt::SHIFT | static_cast<Qt::Key>(Qt::Key_F1 + index)));
    action->setCheckable(true);
    action->setChecked(index == 0);
    gapGroup->addAction(action);
    connect(action, &QAction::triggered, this, [this, index] { mnucolgap_Click(index); });
    mnucolgap_[static_cast<std::size_t>(index)] = action;
  }

  QMenu* mnuclrcnt = mnusettings->addMenu(QStringLiteral("C&olor Count"));
  mnuclrcnt->setObjectName(QStringLiteral("mnuclrcnt"));
  QActionGroup* countGroup = group(QStringLiteral("mnuclrs"));
  for (int index = 0; index <= 9; ++index) {
    const QString caption = index < 9 ? QStringLiteral("&%1").arg(index + 1) : QStringLiteral("1&0");
    // Ten colours take F11: F10 belongs to the menu bar.
    const Qt::Key key = index < 9 ? static_cast<Qt::Key>(Qt::Key_F1 + index) : Qt::Key_F11;
    QAction* action = item(mnuclrcnt, QStringLiteral("mnuclrs(%1)").arg(index), caption, QKeySequence(key));
    action->setCheckable(true);
    action->setChecked(index == 0);
    countGroup->addAction(action);
    connect(action, &QAction::triggered, this, [this, index] { mnuclrs_Click(index); });
    mnuclrs_[static_cast<std::size_t>(index)] = action;
  }

  mnurev_ = item(mnusettings, QStringLiteral("mnurev"), QStringLiteral("&Reversed Color Check"), QKeySequence(Qt::Key_Delete));
  mnurev_->setCheckable(true);
  mnurev_->setChecked(false);
  // The menu has already moved the check mark when this fires.
  connect(mnurev_, &QAction::triggered, this, &frmMain::AfterReversedToggled);

  QAction* l1 = mnusettings->addSeparator();
  l1->setObjectName(QStringLiteral("l1"));

  QMenu* mnuop = mnusettings->addMenu(QStringLiteral("Auto Optimize..."));
  mnuop->setObjectName(QStringLiteral("mnuop"));
  mnuop_ = mnuop->menuAction();
  const std::array<QString, 3> accuracyCaptions{QStringLiteral("High Accuracy"), QStringLiteral("Normal Accuracy"),
                                                QStringLiteral("Low Accuracy")};
  for (int index = 1; index <= 3; ++index) {
    QAction* action = item(mnuop, QStringLiteral("mnuopt(%1)").arg(index), accuracyCaptions[static_cast<std::size_t>(index - 1)],
                           QKeySequence());
    connect(action, &QAction::triggered, this, [this, index] { mnuopt_Click(index); });
    mnuopt_[static_cast<std::size_t>(index)] = action;
  }

  QMenu* mnuhelp = menuBar()->addMenu(QStringLiteral("&Help"));
  mnuhelp->setObjectName(QStringLiteral("mnuhelp"));
  mnuabout_ = item(mnuhelp, QStringLiteral("mnuabout"), QStringLiteral("&About..."), QKeySequence());
  connect(mnuabout_, &QAction::triggered, this, &frmMain::mnuabout_Click);
}

QLabel& frmMain::lbl(int index) { return *lbl_.at(static_cast<std::size_t>(index)); }
QAction& frmMain::mnuthc(int index) { return *mnuthc_.at(static_cast<std::size_t>(index)); }
QAction& frmMain::mnucolgap(int index) { return *mnucolgap_.at(static_cast<std::size_t>(index)); }
QAction& frmMain::mnuclrs(int index) { return *mnuclrs_.at(static_cast<std::size_t>(index)); }
QAction& frmMain::mnuopt(int index) { return *mnuopt_.at(static_cast<std::size_t>(index)); }

void frmMain::RefreshSelection() { main_->update(); }

void frmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (centred_) return;
  centred_ = true;
  const QScreen* shownOn = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  if (shownOn == nullptr) return;
  QRect frame = frameGeometry();
  frame.moveCenter(shownOn->availableGeometry().center());
  move(frame.topLeft());
}

}  // namespace vireon
