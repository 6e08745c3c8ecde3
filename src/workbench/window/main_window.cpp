#include "workbench/window/main_window.h"

#include <QActionGroup>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>

#include <utility>

#include "workbench/window/application_info.h"
#include "workbench/window/dialogs.h"
#include "workbench/window/scrolled_picture.h"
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

// The client area: the controls in a grid that starts at the classic places and sizes and
// gives what the window grows by to the screenshot area, and a thin frame around the
// screenshot area so its edge shows on a light window background.
class ClientArea : public QWidget {
 public:
  explicit ClientArea(QWidget* parent) : QWidget(parent) { resize(MainWindow::kClientWidth, MainWindow::kClientHeight); }
  QSize sizeHint() const override { return {MainWindow::kClientWidth, MainWindow::kClientHeight}; }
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

MainWindow::MainWindow(Dialogs& dialogs, SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs),
      settings_(settings) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QString::fromStdString(kApplication.title));
  setFont(WindowFont(8.25));
  createControls();
  createActions();
  createStatusBar();
  setAcceptDrops(true);
  resize(sizeHint());
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls() {
  auto* client = new ClientArea(this);
  setCentralWidget(client);

  screenshotArea_ = new PictureBox(256, 384, palette().color(QPalette::Base), client);
  screenshotArea_->setObjectName(QStringLiteral("screenshotArea"));
  screenshotArea_->setCursor(Qt::CrossCursor);
  screenshotArea_->SetSelection(&selection_);
  screenshotView_ = new ScrolledPicture(screenshotArea_, client);
  screenshotView_->setObjectName(QStringLiteral("screenshotView"));
  screenshotView_->setMinimumSize(64, 64);
  client->SetFramed(screenshotView_);
  connect(screenshotArea_, &PictureBox::MouseDown, this,
          [this](int /*buttons*/, int /*modifiers*/, float x, float y) { startSelection(x, y); });
  connect(screenshotArea_, &PictureBox::MouseMove, this,
          [this](int buttons, int /*modifiers*/, float x, float y) { dragSelection(buttons, x, y); });
  connect(screenshotArea_, &PictureBox::MouseUp, this,
          [this](int /*buttons*/, int /*modifiers*/, float x, float y) { readSelection(x, y); });

  screenshotHint_ = HintLabel(QStringLiteral("Screenshot will be shown here"), screenshotArea_, 48, 176);
  screenshotHint_->setObjectName(QStringLiteral("screenshotHint"));

  fontStrip_ = new FontStrip(client);
  fontStrip_->setObjectName(QStringLiteral("fontStrip"));
  fontStrip_->setEnabled(false);
  fontStripView_ = new QScrollArea(client);
  fontStripView_->setObjectName(QStringLiteral("fontStripView"));
  fontStripView_->setFrameShape(QFrame::NoFrame);
  fontStripView_->setFixedHeight(FontStrip::kMinimumHeight);
  fontStripView_->setWidget(fontStrip_);
  QPalette black = fontStripView_->palette();
  black.setColor(QPalette::Window, Qt::black);
  fontStripView_->setPalette(black);

  fontHint_ = HintLabel(QStringLiteral("Load NFTR!"), fontStrip_, 232, 48);
  fontHint_->setObjectName(QStringLiteral("fontHint"));
  QPalette white = fontHint_->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    white.setColor(group, QPalette::WindowText, Qt::white);
  }
  fontHint_->setPalette(white);

  textBox_ = new UnicodeTextBox(client);
  textBox_->setObjectName(QStringLiteral("textBox"));
  textBox_->setFixedWidth(256);
  textBox_->setMinimumHeight(64);
  textBox_->setFont(WindowFont(9.75));

  auto* grid = new QGridLayout(client);
  grid->setContentsMargins(8, 8, 8, 6);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(8);
  grid->addWidget(screenshotView_, 0, 0);
  grid->addWidget(textBox_, 0, 1);
  grid->addWidget(fontStripView_, 1, 0, 1, 2);
  grid->setRowStretch(0, 1);
  grid->setColumnStretch(0, 1);
}

void MainWindow::createActions() {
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

  QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("&File"));
  fileMenu->setObjectName(QStringLiteral("fileMenu"));
  loadScreenshotAction_ = item(fileMenu, QStringLiteral("loadScreenshot"), QStringLiteral("&Load Screen Shot"),
                               QKeySequence(Qt::CTRL | Qt::Key_O));
  loadFontAction_ = item(fileMenu, QStringLiteral("loadFont"), QStringLiteral("Load &NFTR"), QKeySequence(Qt::CTRL | Qt::Key_L));
  createRecentMenus(fileMenu);
  exitAction_ = item(fileMenu, QStringLiteral("exit"), QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(loadScreenshotAction_, &QAction::triggered, this, &MainWindow::loadScreenshot);
  connect(loadFontAction_, &QAction::triggered, this, &MainWindow::loadFont);
  connect(exitAction_, &QAction::triggered, this, &MainWindow::quit);

  QMenu* toolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
  toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
  captureScreenAction_ = item(toolsMenu, QStringLiteral("captureScreen"), QStringLiteral("&Capture Screen"),
                              QKeySequence(Qt::CTRL | Qt::Key_D));
  connect(captureScreenAction_, &QAction::triggered, this, &MainWindow::captureScreen);
  captureAgainAction_ = item(toolsMenu, QStringLiteral("captureAgain"), QStringLiteral("Capture &Again"),
                             QKeySequence(Qt::CTRL | Qt::Key_R));
  captureAgainAction_->setEnabled(false);
  connect(captureAgainAction_, &QAction::triggered, this, &MainWindow::captureAgain);
  exactMatchAction_ =
      item(toolsMenu, QStringLiteral("exactMatch"), QStringLiteral("&Exact Match"), QKeySequence(Qt::CTRL | Qt::Key_E));
  exactMatchAction_->setCheckable(true);
  exactMatchAction_->setChecked(false);
  connect(exactMatchAction_, &QAction::triggered, this, &MainWindow::exactMatchTriggered);
  readWholeScreenAction_ = item(toolsMenu, QStringLiteral("readWholeScreen"), QStringLiteral("Read &Whole Screen"),
                                QKeySequence(Qt::CTRL | Qt::Key_W));
  connect(readWholeScreenAction_, &QAction::triggered, this, &MainWindow::readWholeScreen);
  createReadingActions(toolsMenu);

  QMenu* settingsMenu = menuBar()->addMenu(QStringLiteral("&Settings"));
  settingsMenu->setObjectName(QStringLiteral("settingsMenu"));

  QMenu* thicknessMenu = settingsMenu->addMenu(QStringLiteral("T&hickness"));
  thicknessMenu->setObjectName(QStringLiteral("thicknessMenu"));
  QActionGroup* thicknessGroup = group(QStringLiteral("thickness"));
  for (int thickness = 1; thickness <= 5; ++thickness) {
    QAction* action = item(thicknessMenu, QStringLiteral("thickness(%1)").arg(thickness), QStringLiteral("&%1").arg(thickness),
                           QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_F1 + thickness - 1)));
    action->setCheckable(true);
    action->setChecked(thickness == 2);
    thicknessGroup->addAction(action);
    connect(action, &QAction::triggered, this, [this, thickness] { setThickness(thickness); });
    thicknessActions_[static_cast<std::size_t>(thickness)] = action;
  }

  QMenu* colorGapMenu = settingsMenu->addMenu(QStringLiteral("&Color Gap"));
  colorGapMenu->setObjectName(QStringLiteral("colorGapMenu"));
  QActionGroup* gapGroup = group(QStringLiteral("colorGap"));
  const std::array<QString, 4> gapCaptions{QStringLiteral("&None"), QStringLiteral("&Small"), QStringLiteral("&Medium"),
                                           QStringLiteral("&Large")};
  for (int gap = 0; gap <= 3; ++gap) {
    QAction* action = item(colorGapMenu, QStringLiteral("colorGap(%1)").arg(gap), gapCaptions[static_cast<std::size_t>(gap)],
                           QKeySequence(Qt::SHIFT | static_cast<Qt::Key>(Qt::Key_F1 + gap)));
    action->setCheckable(true);
    action->setChecked(gap == 0);
    gapGroup->addAction(action);
    connect(action, &QAction::triggered, this, [this, gap] { setColorGap(gap); });
    colorGapActions_[static_cast<std::size_t>(gap)] = action;
  }

  QMenu* colorCountMenu = settingsMenu->addMenu(QStringLiteral("C&olor Count"));
  colorCountMenu->setObjectName(QStringLiteral("colorCountMenu"));
  QActionGroup* countGroup = group(QStringLiteral("colorCount"));
  for (int count = 0; count <= 9; ++count) {
    const QString caption = count < 9 ? QStringLiteral("&%1").arg(count + 1) : QStringLiteral("1&0");
    // Ten colours take F11: F10 belongs to the menu bar.
    const Qt::Key key = count < 9 ? static_cast<Qt::Key>(Qt::Key_F1 + count) : Qt::Key_F11;
    QAction* action = item(colorCountMenu, QStringLiteral("colorCount(%1)").arg(count), caption, QKeySequence(key));
    action->setCheckable(true);
    action->setChecked(count == 0);
    countGroup->addAction(action);
    connect(action, &QAction::triggered, this, [this, count] { setColorCount(count); });
    colorCountActions_[static_cast<std::size_t>(count)] = action;
  }

  reversedColorsAction_ = item(settingsMenu, QStringLiteral("reversedColors"), QStringLiteral("&Reversed Color Check"),
                               QKeySequence(Qt::Key_Delete));
  reversedColorsAction_->setCheckable(true);
  reversedColorsAction_->setChecked(false);
  connect(reversedColorsAction_, &QAction::triggered, this, &MainWindow::reversedColorsTriggered);

  settingsMenu->addSeparator();

  QMenu* autoOptimizeMenu = settingsMenu->addMenu(QStringLiteral("Auto Optimize..."));
  autoOptimizeMenu->setObjectName(QStringLiteral("autoOptimizeMenu"));
  autoOptimizeMenuAction_ = autoOptimizeMenu->menuAction();
  const std::array<std::pair<Accuracy, QString>, 3> accuracies{{
      {Accuracy::High, QStringLiteral("High Accuracy")},
      {Accuracy::Normal, QStringLiteral("Normal Accuracy")},
      {Accuracy::Low, QStringLiteral("Low Accuracy")},
  }};
  for (const auto& [accuracy, caption] : accuracies) {
    const int level = static_cast<int>(accuracy);
    QAction* action = item(autoOptimizeMenu, QStringLiteral("autoOptimize(%1)").arg(level), caption, QKeySequence());
    connect(action, &QAction::triggered, this, [this, accuracy] { autoOptimize(accuracy); });
    autoOptimizeActions_[static_cast<std::size_t>(level)] = action;
  }

  QMenu* helpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
  helpMenu->setObjectName(QStringLiteral("helpMenu"));
  aboutAction_ = item(helpMenu, QStringLiteral("about"), QStringLiteral("&About..."), QKeySequence());
  connect(aboutAction_, &QAction::triggered, this, &MainWindow::showAbout);
}

void MainWindow::updateActions() {
  // A search over the classic settings means nothing while readings ignore them.
  autoOptimizeMenuAction_->setEnabled(!exactMatchAction_->isChecked());
}

QAction& MainWindow::thicknessAction(int thickness) { return *thicknessActions_.at(static_cast<std::size_t>(thickness)); }
QAction& MainWindow::colorGapAction(int gap) { return *colorGapActions_.at(static_cast<std::size_t>(gap)); }
QAction& MainWindow::colorCountAction(int count) { return *colorCountActions_.at(static_cast<std::size_t>(count)); }
QAction& MainWindow::autoOptimizeAction(Accuracy accuracy) {
  return *autoOptimizeActions_.at(static_cast<std::size_t>(accuracy));
}

void MainWindow::refreshSelection() { screenshotArea_->update(); }

void MainWindow::showEvent(QShowEvent* event) {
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
