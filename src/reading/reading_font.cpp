#include "reading/reading_font.h"

#include <cstdio>
#include <utility>

#include "font/nftr_decoder.h"

namespace vireon::reading {
namespace {

// The header tag as readable text: bytes outside printable ASCII as \xNN.
std::string PrintableTag(const std::string& tag) {
  std::string text;
  for (const char c : tag) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      text += c;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      text += escape;
    }
  }
  return text;
}

Result<exact::ExactFontIndex> OpenExact(const std::string& path) {
  Result<DecodedFont> font = DecodeNftrFile(path);
  if (!font) return Result<exact::ExactFontIndex>::Failure(font.error());
  return exact::ExactFontIndex::Build(std::move(font).value());
}

}  // namespace

ReadingFont OpenReadingFont(const std::string& path) {
  ReadingFont opened;
  opened.path = path;
  Result<NftrFont> classic = ReadNftr(path);
  if (classic) {
    opened.classic.emplace(std::move(classic).value());
  } else {
    opened.classicProblem = classic.error();
  }
  Result<exact::ExactFontIndex> exact = OpenExact(path);
  if (exact) {
    opened.exact = std::make_shared<const exact::ExactFontIndex>(std::move(exact).value());
  } else {
    opened.exactProblem = exact.error();
  }
  return opened;
}

std::optional<std::string> ProblemFor(const ReadingFont& font, Engine engine) {
  if (engine == Engine::Exact) {
    if (font.exact) return std::nullopt;
    return font.exactProblem;
  }
  if (!font.classic) return font.classicProblem;
  if (!font.classic->IsLoaded()) {
    return "Not an NFTR font " + font.path + ": its header tag reads \"" +
           PrintableTag(font.classic->headerTag) + "\", not \"RTFN\"";
  }
  return std::nullopt;
}

}  // namespace vireon::reading
