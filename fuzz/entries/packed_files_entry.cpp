#include <algorithm>
#include <string>

#include "font/rom/compression.h"
#include "font/rom/narc_archive.h"
#include "font/rom/nds_rom.h"
#include "font/rom/packed_files.h"
#include "fuzz/entries/fuzz_entries.h"

namespace vireon::fuzzing {
namespace {

// Extracting walks the whole table each time, so only the first files are extracted.
constexpr std::size_t kExtractedFiles = 32;

Finding CheckPrefix(const std::string& message, const std::string& prefix, const char* what) {
  if (!message.starts_with(prefix) || message.size() <= prefix.size()) {
    return std::string(what) + " does not name the file and the fault: \"" + message + "\"";
  }
  return std::nullopt;
}

// The properties every container shares: listed paths are absolute and bounded, every
// font found opens with a font tag, and each message names the file.
Finding CheckContainer(std::span<const std::uint8_t> input, rom::PackedKind kind, const std::string& name,
                       const Result<std::vector<rom::NitroFile>>& files, const char* invalidPrefix) {
  const auto search = rom::FindFonts(input, kind, name);
  if (!files) {
    if (search) return "the file table was refused but the font search went on";
    return CheckPrefix(search.error(), invalidPrefix + name + ": ", "a refused table");
  }
  if (!search) return "the file table was read but the font search refused it: " + search.error();
  for (const rom::NitroFile& file : files.value()) {
    if (!file.path.starts_with("/") || file.path.size() > rom::kMaxPathLength) return "a listed path is not absolute and bounded: " + file.path;
  }
  for (const rom::FoundFont& font : search.value().fonts) {
    if (!rom::HasFontTag(font.bytes)) return "a found font at " + font.path + " has no font tag";
  }
  for (const std::string& problem : search.value().problems) {
    if (auto finding = CheckPrefix(problem, "Cannot read " + name, "a listing problem")) return finding;
  }
  for (std::size_t i = 0; i < files.value().size() && i < kExtractedFiles; ++i) {
    const auto content = rom::ExtractFile(input, kind, name, files.value()[i].path);
    if (!content) {
      const std::string& message = content.error();
      if (!message.starts_with("Cannot read " + name + ":") && !message.starts_with("Invalid NARC archive " + name + ":")) {
        return "an extraction message does not name the file and inner path: \"" + message + "\"";
      }
    } else if (content.value().bytes.size() > rom::kMaxDecompressedBytes && !content.value().owned.empty()) {
      return "an extracted file was expanded past the limit";
    }
  }
  return std::nullopt;
}

}  // namespace

Finding CheckDecompression(std::span<const std::uint8_t> input) {
  const auto header = rom::ReadCompressionHeader(input);
  if (!header) return std::nullopt;
  const auto whole = rom::Decompress(input, *header);
  const auto opening = rom::Decompress(input, *header, 4);
  if (!whole) {
    if (whole.error().empty()) return "a refusal without a fault";
    return std::nullopt;
  }
  if (whole.value().size() != header->size) return "the output size differs from the size the header claims";
  if (header->size > rom::kMaxDecompressedBytes) return "a size past the limit was expanded";
  if (!opening) return "the opening bytes were refused where the whole stream was read: " + opening.error();
  if (!std::equal(opening.value().begin(), opening.value().end(), whole.value().begin()) ||
      opening.value().size() != std::min<std::uint64_t>(4, header->size)) {
    return "the opening bytes differ from the start of the whole output";
  }
  return std::nullopt;
}

Finding CheckRomImage(std::span<const std::uint8_t> input) {
  return CheckContainer(input, rom::PackedKind::RomImage, "fuzzed.nds", rom::ReadRomFiles(input), "Invalid ROM image ");
}

Finding CheckNarcArchive(std::span<const std::uint8_t> input) {
  return CheckContainer(input, rom::PackedKind::Archive, "fuzzed.narc", rom::ReadNarcFiles(input), "Invalid NARC archive ");
}

}  // namespace vireon::fuzzing
