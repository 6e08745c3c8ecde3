#include "batch/transcript_writer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "batch/character_table.h"

namespace vireon::ocr {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Characters by their line number, `lineCount` lines at least: a line that held nothing
// the reader kept still has its place in the text.
std::vector<batch::CodeLine> LinesOfCharacters(const std::vector<reading::ReadCharacter>& characters,
                                               std::size_t lineCount) {
  std::vector<batch::CodeLine> lines(lineCount);
  for (const reading::ReadCharacter& character : characters) {
    if (character.line < 0) continue;
    const auto line = static_cast<std::size_t>(character.line);
    if (lines.size() <= line) lines.resize(line + 1);
    lines[line].push_back(character.placeholder ? std::nullopt : character.code);
  }
  return lines;
}

// A whole screen is read in blocks, with an empty line between blocks in the text.
std::vector<batch::CodeLine> ExactCodeLines(const ImageOutcome& outcome) {
  const reading::Reading& reading = outcome.reading;
  if (!reading.blocks) return LinesOfCharacters(reading.characters, reading.textLines.size());
  std::vector<batch::CodeLine> lines;
  for (std::size_t i = 0; i < reading.blocks->size(); ++i) {
    const reading::ReadBlock& block = (*reading.blocks)[i];
    if (i > 0) lines.emplace_back();
    for (batch::CodeLine& line : LinesOfCharacters(block.characters, block.lines.size())) {
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

std::vector<batch::CodeLine> ClassicCodeLines(const ImageOutcome& outcome) {
  std::vector<batch::CodeLine> lines;
  batch::CodeLine current;
  for (const reading::ClassicRecord& record : outcome.reading.classicRecords) {
    if (record.box.IsLineBreak()) {
      lines.push_back(std::move(current));
      current.clear();
    } else if (record.codeUnit) {
      current.push_back(static_cast<std::uint16_t>(*record.codeUnit));
    }
  }
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

bool WriteFile(const fs::path& path, const std::string& contents, std::string& problem) {
  std::error_code error;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  if (error) {
    problem = error.message();
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << contents;
  file.close();
  if (!file) problem = "the file cannot be written";
  return static_cast<bool>(file);
}

}  // namespace

std::vector<batch::CodeLine> CodeLinesOf(const ImageOutcome& outcome) {
  return outcome.reading.engine == Engine::Exact ? ExactCodeLines(outcome) : ClassicCodeLines(outcome);
}

fs::path TextFileFor(const std::string& outputDir, const batch::PictureInput& picture) {
  return fs::path(outputDir) / fs::path(picture.relativePath).replace_extension(".txt");
}

std::optional<std::string> CheckTextFiles(const std::string& outputDir, std::span<const batch::PictureInput> pictures) {
  if (outputDir.empty()) return std::nullopt;
  std::map<fs::path, const batch::PictureInput*> owners;
  for (const batch::PictureInput& picture : pictures) {
    const fs::path file = TextFileFor(outputDir, picture);
    const auto [owner, added] = owners.emplace(file, &picture);
    if (!added) {
      return "--output-dir: " + Quoted(owner->second->path.string()) + " and " + Quoted(picture.path.string()) +
             " would both write their text to " + Quoted(file.string());
    }
  }
  return std::nullopt;
}

std::optional<std::string> ExportTable(const DecodedFont& font, const std::string& path, OutputFormat format) {
  const std::vector<batch::TableEntry> entries = batch::CharacterTable(font);
  const std::string contents =
      format == OutputFormat::JsonLines ? batch::TableJsonLines(entries) : batch::TableText(entries);
  std::string problem;
  if (WriteFile(path, contents, problem)) return std::nullopt;
  return "cannot write the character table " + Quoted(path) + ": " + problem;
}

TranscriptWriter::TranscriptWriter(const OcrOptions& options, std::ostream& out, FontEncoding encoding,
                                   std::size_t inputCount)
    : options_(options), out_(out), encoding_(encoding), headers_(inputCount > 1) {}

void TranscriptWriter::Begin() {
  if (options_.outputDir.empty() && options_.format == OutputFormat::Tsv) out_ << batch::kTsvHeader;
}

std::optional<std::string> TranscriptWriter::Write(const batch::PictureInput& picture, const ImageOutcome& outcome) {
  if (options_.repeats == Repeats::LeftOut && !unique_.Admit(outcome.reading.Text())) return std::nullopt;
  if (!options_.outputDir.empty()) return WriteTextFile(picture, outcome);
  WriteToOutput(outcome);
  return std::nullopt;
}

void TranscriptWriter::WriteToOutput(const ImageOutcome& outcome) {
  switch (options_.format) {
    case OutputFormat::JsonLines:
      out_ << JsonLine(outcome);
      break;
    case OutputFormat::Tsv:
      out_ << batch::TsvRows(outcome.file, outcome.reading.textLines);
      break;
    case OutputFormat::PlainText:
      WriteHeading(outcome.file);
      out_ << PlainText(outcome.reading.textLines);
      break;
    case OutputFormat::Codes:
      WriteHeading(outcome.file);
      for (const batch::CodeLine& line : CodeLinesOf(outcome)) out_ << batch::CodesLine(encoding_, line);
      break;
    case OutputFormat::SubRip:
      break;  // for recordings only; a picture is refused before it is read
  }
  out_.flush();
}

void TranscriptWriter::WriteRecording(const batch::PictureInput& recording, const std::string& transcript) {
  // Text is written as SubRip for a recording; JSON lines and TSV rows need no heading.
  if (options_.format == OutputFormat::PlainText || options_.format == OutputFormat::SubRip) {
    WriteHeading(recording.path.string());
  }
  out_ << transcript;
  out_.flush();
}

void TranscriptWriter::WriteHeading(const std::string& path) {
  if (headers_) out_ << "==> " << path << " <==\n";
}

std::optional<std::string> TranscriptWriter::WriteTextFile(const batch::PictureInput& picture,
                                                           const ImageOutcome& outcome) const {
  const fs::path path = TextFileFor(options_.outputDir, picture);
  std::string problem;
  if (WriteFile(path, PlainText(outcome.reading.textLines), problem)) return std::nullopt;
  return "cannot write text " + Quoted(path.string()) + ": " + problem;
}

}  // namespace vireon::ocr
