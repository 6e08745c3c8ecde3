// Writes the whole-process benchmarks' input (see kanji_screen.h):
//   make_kanji_screen OUTPUT_FOLDER [SCREENS]
// kanji.nftr   the 32,736-glyph font
// kanji.png    one DS screen of kanji drawn with it
// kanji.txt    the text drawn, one line each
// screens/     with SCREENS: that many further screens, shot0001.png on, each different
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/whole_process/kanji_screen.h"
#include "platform/qt/picture_files.h"

int main(int argc, char* argv[]) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: make_kanji_screen OUTPUT_FOLDER [SCREENS]\n";
    return 2;
  }
  const int screens = argc == 3 ? std::atoi(argv[2]) : 0;
  if (screens < 0 || screens > 99999) {
    std::cerr << "make_kanji_screen: SCREENS is a number from 0 to 99999\n";
    return 2;
  }
  const std::string folder = argv[1];
  const auto made = vireon::bench::MakeKanjiFont();
  if (!made.error.empty()) {
    std::cerr << "make_kanji_screen: " << made.error << '\n';
    return 1;
  }
  const vireon::bench::KanjiScreens painter(made.font);
  const vireon::bench::KanjiScreen screen = painter.Draw(0);
  std::ofstream fontFile(folder + "/kanji.nftr", std::ios::binary);
  fontFile.write(reinterpret_cast<const char*>(made.font.bytes.data()), static_cast<std::streamsize>(made.font.bytes.size()));
  std::ofstream textFile(folder + "/kanji.txt", std::ios::binary);
  textFile << QString::fromStdU16String(screen.text).toStdString();
  if (!fontFile || !textFile) {
    std::cerr << "make_kanji_screen: cannot write into " << folder << '\n';
    return 1;
  }
  if (const auto failure = vireon::EncodePictureFile(screen.picture, QString::fromStdString(folder + "/kanji.png"))) {
    std::cerr << "make_kanji_screen: cannot write " << folder << "/kanji.png: " << *failure << '\n';
    return 1;
  }
  if (screens > 0) std::filesystem::create_directories(folder + "/screens");
  for (int number = 1; number <= screens; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "/screens/shot%04d.png", number);
    const QString path = QString::fromStdString(folder + name);
    if (const auto failure = vireon::EncodePictureFile(painter.Draw(static_cast<std::size_t>(number)).picture, path)) {
      std::cerr << "make_kanji_screen: cannot write " << path.toStdString() << ": " << *failure << '\n';
      return 1;
    }
  }
  return 0;
}
