#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vireon::batch {

// One picture to read: the path to open, and the path its outputs mirror (for a picture
// found in a folder, its path below that folder). Both stay paths as the system gave
// them, whatever their bytes (Shift-JIS names from Japanese archives are common), and
// become text only where they are written out.
struct PictureInput {
  std::filesystem::path path;
  std::filesystem::path relativePath;
};

struct ExpandedInputs {
  std::vector<PictureInput> pictures;
  // One message per folder that could not be listed or that holds no picture; each names it.
  std::vector<std::string> problems;
};

// Whether `a` sorts before `b` when runs of digits compare as numbers ("shot2" before
// "shot10") and letters without regard to case; names equal that way keep byte order.
bool NaturalLess(std::string_view a, std::string_view b);

// Whether the file name ends in a picture extension the reader takes: .bmp, .png, .jpg or
// .jpeg, in any case.
bool HasPictureExtension(std::string_view fileName);

// The pictures the arguments name, in argument order. A folder stands for every picture
// file below it, visited depth first with the files and subfolders of each folder in one
// natural order; other files in it are skipped. Any other argument, even a path that does
// not exist, is taken as a picture, so the reader reports what is wrong with it.
ExpandedInputs ExpandInputs(std::span<const std::string> arguments);

}  // namespace vireon::batch
