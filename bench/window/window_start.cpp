// The window's start as a user meets it: Qt started, the settings read, the last font
// (given in the folder's Vireon.ini) loaded for both engines through the font cache, the
// window shown and painted once; then the process ends. bench/whole_process.sh times whole
// runs of it with hyperfine; the time from main to ready is printed as well.
//
//   window_start SETTINGS_FOLDER
#include <QApplication>
#include <QFile>

#include <chrono>
#include <cstdio>

#include "workbench/core/ini_file.h"
#include "workbench/window/dialogs.h"
#include "workbench/window/main_window.h"

int main(int argc, char* argv[]) {
  const auto start = std::chrono::steady_clock::now();
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SETTINGS_FOLDER\n", argv[0]);
    return 2;
  }
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  QApplication application(argc, argv);
  vireon::IniFile settings(argv[1]);
  vireon::SystemDialogs dialogs;
  vireon::MainWindow window(dialogs, settings);
  window.restoreSettings();
  window.show();
  QApplication::processEvents();
  const auto ready = std::chrono::steady_clock::now();
  std::printf("ready %.1f ms after main\n", std::chrono::duration<double, std::milli>(ready - start).count());
  return 0;
}
