#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "batch/picture_inputs.h"
#include "batch/transcript_formats.h"
#include "batch/unique_readings.h"
#include "font/nftr_decoder.h"
#include "batch/run_options.h"
#include "batch/ocr_output.h"

namespace vireon::ocr {

// The lines of one reading as character codes, as the text shows them: the exact engine's
// characters by their line, placeholders included; the classic engine's boxes up to each
// line break, leaving out boxes that added nothing to the text.
std::vector<batch::CodeLine> CodeLinesOf(const ImageOutcome& outcome);

// The text file --output-dir writes for a picture: its relative path below the folder,
// with the extension replaced by .txt.
std::filesystem::path TextFileFor(const std::string& outputDir, const batch::PictureInput& picture);

// Two pictures whose text files would be one file (shot.png beside shot.bmp): the second
// would overwrite the first, so the batch is refused. Returns what is wrong, if anything.
std::optional<std::string> CheckTextFiles(const std::string& outputDir, std::span<const batch::PictureInput> pictures);

// Writes the font's character table to `path`: "HEX=character" lines, or with the JSON
// format one JSON object per line. Returns the failure, naming the file, if any.
std::optional<std::string> ExportTable(const DecodedFont& font, const std::string& path, OutputFormat format);

// Writes the readings of a batch in the chosen output form: to standard output, or one text
// file per picture with --output-dir; --unique leaves out repeats and empty readings.
class TranscriptWriter {
 public:
  // `encoding` is the font's, used by the codes format only. With more than one input
  // the text, codes and SubRip forms put a line "==> PATH <==" before each reading.
  TranscriptWriter(const OcrOptions& options, std::ostream& out, FontEncoding encoding, std::size_t inputCount);

  // Writes what comes before the first reading: the TSV header.
  void Begin();

  // Writes one picture's reading. Returns the failure to write its text file, if any.
  std::optional<std::string> Write(const batch::PictureInput& picture, const ImageOutcome& outcome);

  // Writes a recording's transcript, already in its output form; as SubRip it follows the
  // same "==> PATH <==" line as a picture's text.
  void WriteRecording(const batch::PictureInput& recording, const std::string& transcript);

 private:
  void WriteHeading(const std::string& path);
  void WriteToOutput(const ImageOutcome& outcome);
  std::optional<std::string> WriteTextFile(const batch::PictureInput& picture, const ImageOutcome& outcome) const;

  const OcrOptions& options_;
  std::ostream& out_;
  FontEncoding encoding_;
  bool headers_;
  batch::UniqueReadings unique_;
};

}  // namespace vireon::ocr
