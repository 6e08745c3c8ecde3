#include "bench/accuracy/tesseract_run.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/support/scale_picture.h"

namespace vireon::bench {
namespace {

const char* LanguageOf(testing::TextScript script) {
  switch (script) {
    case testing::TextScript::Latin: return "eng";
    case testing::TextScript::Greek: return "ell";
    case testing::TextScript::Cyrillic: return "rus";
    case testing::TextScript::Japanese: return "jpn";
    case testing::TextScript::Mixed: return "eng+ell+rus+jpn";
  }
  return "eng";
}

std::u16string FromUtf8(const std::string& text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    char32_t code = byte;
    int more = 0;
    if (byte >= 0xF0) code = byte & 0x07, more = 3;
    else if (byte >= 0xE0) code = byte & 0x0F, more = 2;
    else if (byte >= 0xC0) code = byte & 0x1F, more = 1;
    ++i;
    for (; more > 0 && i < text.size(); --more, ++i) code = code << 6 | (static_cast<unsigned char>(text[i]) & 0x3F);
    out += code > 0xFFFF ? u'\uFFFD' : static_cast<char16_t>(code);
  }
  return out;
}

}  // namespace

bool WritePpm(const Picture& picture, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
  for (Color c : picture.pixels) {
    const char rgb[3] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8 & 0xFF), static_cast<char>(c >> 16 & 0xFF)};
    out.write(rgb, 3);
  }
  return static_cast<bool>(out);
}

Picture SelectionPicture(const testing::CorpusSample& sample) {
  const Picture& picture = sample.picture.picture;
  const auto& rect = sample.selection;
  Picture cut(rect.Width(), rect.Height());
  for (int y = 0; y < cut.height; ++y) {
    for (int x = 0; x < cut.width; ++x) cut.Set(x, y, picture.At(rect.left + x, rect.top + y));
  }
  return cut;
}

bool TesseractInstalled() { return std::system("tesseract --version > /dev/null 2>&1") == 0; }

std::optional<std::u16string> TesseractText(const testing::CorpusSample& sample, const std::string& folder) {
  Picture cut = SelectionPicture(sample);
  const double enlargement = 4.0 / sample.picture.factor;
  if (enlargement > 1.05) cut = testing::ScalePicture(cut, enlargement, testing::ScaleKernel::Bicubic);
  const std::string path = folder + "/selection.ppm";
  if (!WritePpm(cut, path)) return std::nullopt;
  const std::string command = "tesseract '" + path + "' stdout -l " + LanguageOf(sample.pairing.script) + " --psm 6 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string text;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
  if (pclose(pipe) != 0) return std::nullopt;
  return FromUtf8(text);
}

}  // namespace vireon::bench
