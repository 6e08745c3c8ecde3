/*
 * Expands command-line arguments into the pictures to read, in argument order. A folder is walked
 * depth first by Walk, which lists its entries, sorts them with NaturalLess, recurses into
 * subfolders and keeps the files with a picture extension. Any other argument is kept as a picture
 * whose output path comes from RelativePathOfFile. One set of canonical folder paths is shared by
 * all arguments of a call, so a folder is listed at most once. A listing failure becomes a problem
 * message and the walk goes on with the other inputs.
 */
#include "batch/picture_inputs.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <system_error>

namespace vireon::batch {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 4> kPictureExtensions = {".bmp", ".png", ".jpg", ".jpeg"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Folds only ASCII letters; bytes outside A to Z, such as those of Shift-JIS names, stay as they
// are.
char Folded(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view DigitRun(std::string_view text, std::size_t start) {
  std::size_t end = start;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return text.substr(start, end - start);
}

// Compares two runs of digits by value, however long: without leading zeros the longer
// run is the larger number, and runs of equal length compare digit by digit.
int CompareNumbers(std::string_view a, std::string_view b) {
  // An all-zero run becomes empty, so "000" equals "0". For "007" and "10" the significant parts
  // "7" and "10" differ in length, so "007" is smaller.
  const auto significant = [](std::string_view digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
  };
  const std::string_view x = significant(a);
  const std::string_view y = significant(b);
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  const int digits = x.compare(y);
  return digits < 0 ? -1 : (digits > 0 ? 1 : 0);
}

int CompareNaturally(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      const std::string_view x = DigitRun(a, i);
      const std::string_view y = DigitRun(b, j);
      // Runs of equal value but different lengths, such as "01" and "1", compare equal here, and
      // each side skips its own run length.
      if (const int order = CompareNumbers(x, y); order != 0) return order;
      i += x.size();
      j += y.size();
      continue;
    }
    const char x = Folded(a[i]);
    const char y = Folded(b[j]);
    // Compared as unsigned bytes, so bytes above 0x7F sort after every ASCII character.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    ++i;
    ++j;
  }
  // When one name is a prefix of the other, the shorter sorts first: "shot" before "shot1".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// A file given by itself mirrors its own path when that stays below the output folder,
// and otherwise only its name.
fs::path RelativePathOfFile(const fs::path& path) {
  // Any ".." part, as in "../x/a.png", falls back to "a.png"; "sub/./a.png" keeps its path as
  // "sub/a.png".
  const bool leavesTheFolder = std::any_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
  if (path.is_absolute() || leavesTheFolder) return path.filename();
  return path.lexically_normal();
}

struct FolderEntry {
  fs::path name;
  bool isFolder = false;
};

// The folders already listed, by their canonical path: a link back up the tree would
// otherwise be walked forever, and a folder reached twice would be read twice.
using VisitedFolders = std::set<fs::path>;

void Walk(const fs::path& folder, const fs::path& relative, VisitedFolders& visited, ExpandedInputs& inputs) {
  std::error_code error;
  const fs::path canonical = fs::canonical(folder, error);
  // A folder whose canonical path cannot be found is walked without being recorded as visited.
  if (!error && !visited.insert(canonical).second) return;
  fs::directory_iterator entries(folder, error);
  if (error) {
    inputs.problems.push_back("cannot read folder \"" + folder.string() + "\": " + error.message());
    return;
  }
  std::vector<FolderEntry> found;
  // Stops at the first iteration error, reports it below and still keeps the entries already
  // listed.
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    if (error) break;
    const fs::directory_entry& entry = *entries;
    std::error_code typeError;
    const bool isFolder = entry.is_directory(typeError);
    // An entry whose type cannot be read is treated as a file.
    found.push_back({entry.path().filename(), isFolder && !typeError});
  }
  if (error) inputs.problems.push_back("cannot read folder \"" + folder.string() + "\": " + error.message());
  std::sort(found.begin(), found.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return NaturalLess(a.name.native(), b.name.native()); });
  for (const FolderEntry& entry : found) {
    if (entry.isFolder) {
      Walk(folder / entry.name, relative / entry.name, visited, inputs);
    } else if (HasPictureExtension(entry.name.native())) {
      // The relative path gains one component per folder level below the named folder.
      inputs.pictures.push_back({folder / entry.name, relative / entry.name});
    }
  }
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
  const int order = CompareNaturally(a, b);
  // Names equal by natural order, like "a01" and "a1", fall back to byte order, so "a01" comes
  // first.
  return order != 0 ? order < 0 : a < b;
}

bool HasPictureExtension(std::string_view fileName) {
  // Only the part from the last dot counts: "x.tar.png" has ".png", and a name with no dot is
  // never a picture.
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string extension;
  for (const char c : fileName.substr(dot)) extension += Folded(c);
  return std::find(kPictureExtensions.begin(), kPictureExtensions.end(), extension) != kPictureExtensions.end();
}

ExpandedInputs ExpandInputs(std::span<const std::string> arguments) {
  ExpandedInputs inputs;
  VisitedFolders visited;
  for (const std::string& argument : arguments) {
    std::error_code error;
    // A path that does not exist, or whose type cannot be read, is not a folder and is taken as a
    // picture.
    if (fs::is_directory(argument, error)) {
      const std::size_t picturesBefore = inputs.pictures.size();
      const std::size_t problemsBefore = inputs.problems.size();
      Walk(fs::path(argument), fs::path(), visited, inputs);
      // Most likely the wrong folder was named; saying so beats a silent empty transcript.
      if (inputs.pictures.size() == picturesBefore && inputs.problems.size() == problemsBefore) {
        inputs.problems.push_back("no pictures (.bmp, .png, .jpg, .jpeg) in folder \"" + argument + "\"");
      }
    } else {
      inputs.pictures.push_back({fs::path(argument), RelativePathOfFile(fs::path(argument))});
    }
  }
  return inputs;
}

}  // namespace vireon::batch
