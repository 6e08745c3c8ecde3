// Writes the whole-process benchmark's input (see kanji_screen.h):
//   make_kanji_screen OUTPUT_FOLDER
// kanji.nftr   the 32,736-glyph font
// kanji.png    one DS screen of kanji drawn with it
// kanji.txt    the text drawn, one line each
#include <QString>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/whole_process/kanji_screen.h"
#include "platform/qt/picture_files.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::cerr << "usage: make_kanji_screen OUTPUT_FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  const auto made = vireon::bench::MakeKanjiFont();
  if (!made.error.empty()) {
    std::cerr << "make_kanji_screen: " << made.error << '\n';
    return 1;
  }
  const vireon::bench::KanjiScreen screen = vireon::bench::DrawKanjiScreen(made.font);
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
  return 0;
}
