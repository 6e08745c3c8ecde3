#pragma once

#include <optional>
#include <string>

#include "tests/support/accuracy/corpus_sample.h"

namespace vireon::bench {

// Binary PPM, which Tesseract's image library reads (and most picture viewers).
bool WritePpm(const Picture& picture, const std::string& path);

// The sample's selection cut out of its picture.
Picture SelectionPicture(const testing::CorpusSample& sample);

// True when a `tesseract` program is on the path.
bool TesseractInstalled();

// Tesseract's text for the sample's selection, run as a user who knows it would run it:
// the selection cut out and enlarged to about 4x the game's pixels (bicubic), `-l` the
// language pack of the text's script, `--psm 6` (one block of text). Nothing when the
// program could not be run.
std::optional<std::u16string> TesseractText(const testing::CorpusSample& sample, const std::string& folder);

}  // namespace vireon::bench
