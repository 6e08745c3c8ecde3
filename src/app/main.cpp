#include <QApplication>
#include <QFile>
#include <QIcon>

#include <cstdlib>

#include "app/main_window_capture.h"
#include "workbench/core/ini_file.h"
#include "workbench/window/dialogs.h"
#include "workbench/window/main_window.h"

int main(int argc, char* argv[]) {
  // Screenshots are read pixel for pixel, so one picture pixel must stay one screen pixel
  // on high-density screens too.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vireon"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/vireon.png")));

  // Beside the executable when that folder may be written, in the user's configuration
  // folder otherwise (an installed copy).
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  vireon::IniFile settings(vireon::ChooseSettingsLocation(
      QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(), configHome ? configHome : "",
      home ? home : ""));
  vireon::SystemDialogs dialogs;
  vireon::MainWindow window(dialogs, settings);
  vireon::InstallScreenCapture(window);
  window.restoreSettings();
  window.show();
  return QApplication::exec();
}
