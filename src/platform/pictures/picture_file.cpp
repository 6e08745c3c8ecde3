#include "platform/pictures/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/picture_completeness.h"
#include "platform/picture_limits.h"
#include "platform/pictures/bmp_codec.h"
#include "platform/pictures/jpeg_codec.h"
#include "platform/pictures/png_codec.h"

namespace vireon {
namespace {

// An uncompressed 32-bit picture of the largest size, with room for its headers.
constexpr std::int64_t kLargestPictureFileBytes = std::int64_t{kMaxPictureSide} * kMaxPictureSide * 4 + (std::int64_t{1} << 20);

bool StartsWith(std::span<const std::uint8_t> bytes, std::initializer_list<std::uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Extension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return Lowered(path.substr(dot + 1));
}

// A descriptor closed on every way out.
struct OpenFile {
  int descriptor = -1;
  ~OpenFile() {
    if (descriptor >= 0) ::close(descriptor);
  }
};

}  // namespace

Result<Picture> DecodePicture(std::span<const std::uint8_t> bytes) {
  if (const auto problem = TruncatedPictureProblem(bytes)) return Result<Picture>::Failure(*problem);
  if (StartsWith(bytes, {'B', 'M'})) return DecodeBmp(bytes);
  if (StartsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) return DecodePng(bytes);
  if (StartsWith(bytes, {0xFF, 0xD8, 0xFF})) return DecodeJpeg(bytes);
  if (bytes.empty()) return Result<Picture>::Failure("the file is empty");
  return Result<Picture>::Failure("unsupported image format: not a BMP, PNG or JPEG picture");
}

Result<Picture> ReadPictureFile(const std::string& path) {
  // The file is read once: the bytes that are checked for being whole are the ones decoded.
  OpenFile file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.descriptor < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Result<Picture>::Failure("no such file");
    if (errno == EACCES) return Result<Picture>::Failure("permission denied");
    return Result<Picture>::Failure(std::strerror(errno));
  }
  struct stat status {};
  if (::fstat(file.descriptor, &status) != 0) return Result<Picture>::Failure(std::strerror(errno));
  if (S_ISDIR(status.st_mode)) return Result<Picture>::Failure("it is a folder");
  if (status.st_size > kLargestPictureFileBytes) {
    return Result<Picture>::Failure("it is " + std::to_string(status.st_size) + " bytes long, larger than any screenshot that can be read");
  }
  // A pipe or a device tells no size; it is read up to the same limit.
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)));
  std::array<std::uint8_t, 1 << 16> chunk;
  for (;;) {
    const ssize_t got = ::read(file.descriptor, chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return Result<Picture>::Failure(std::strerror(errno));
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    if (static_cast<std::int64_t>(bytes.size()) > kLargestPictureFileBytes) {
      return Result<Picture>::Failure("it is larger than any screenshot that can be read");
    }
  }
  return DecodePicture(bytes);
}

std::optional<std::string> WritePictureFile(const Picture& picture, const std::string& path) {
  const std::string extension = Extension(path);
  Result<std::vector<std::uint8_t>> encoded = Result<std::vector<std::uint8_t>>::Failure("");
  if (extension == "bmp") {
    encoded = EncodeBmp(picture);
  } else if (extension == "jpg" || extension == "jpeg") {
    encoded = EncodeJpeg(picture);
  } else {
    encoded = EncodePng(picture);
  }
  if (!encoded.ok()) return encoded.error();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return std::string(std::strerror(errno));
  out.write(reinterpret_cast<const char*>(encoded.value().data()), static_cast<std::streamsize>(encoded.value().size()));
  out.close();
  if (!out) return std::string("the file could not be written");
  return std::nullopt;
}

}  // namespace vireon
