#include <QApplication>
#include <QFile>
#include <QIcon>

#include "workbench/window/dialogs.h"
#include "workbench/window/frm_main.h"
#include "workbench/core/ini_file.h"
#include "capture/main_window_capture.h"

int main(int argc, char* argv[]) {
  // Screenshots are read pixel for pixel, so one picture pixel must stay one screen pixel
  // on high-density screens too.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vireon"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/vireon.png")));

  // The settings file lives beside the executable.
  vireon::IniFile settings(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
  vireon::SystemDialogs dialogs;
  vireon::frmMain window(dialogs, settings);
  vireon::InstallScreenCapture(window);
  window.Form_Load();
  window.show();
  return QApplication::exec();
}
