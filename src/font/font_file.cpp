#include "font/font_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "font/rom/font_spec.h"

namespace vireon {

Result<std::vector<std::uint8_t>> ReadFontFile(const std::string& path) {
  using Bytes = Result<std::vector<std::uint8_t>>;
  if (auto packed = rom::ReadPackedFont(path)) return std::move(*packed);
  std::error_code status;
  if (std::filesystem::is_directory(path, status)) return Bytes::Failure("Cannot open " + path + ": it is a folder");
  std::ifstream file(path, std::ios::binary);
  if (!file) return Bytes::Failure("Cannot open " + path + ": " + std::strerror(errno));
  file.seekg(0, std::ios::end);
  const std::streamoff length = file.tellg();
  if (length < 0) return Bytes::Failure("Cannot read " + path + ": it is not a regular file");
  if (static_cast<std::uintmax_t>(length) > kMaxFontFileBytes) {
    return Bytes::Failure("Invalid NFTR file " + path + ": " + std::to_string(length) + " bytes is far larger than any font");
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  file.seekg(0, std::ios::beg);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), length)) {
    return Bytes::Failure("Cannot read " + path + ": " + std::strerror(errno));
  }
  return bytes;
}

}  // namespace vireon
