#include "batch/picture_signature.h"

#include <array>
#include <fstream>

namespace vireon::ocr {

bool StartsLikeAPicture(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 8> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  const auto got = static_cast<std::size_t>(in.gcount());
  constexpr std::array<unsigned char, 8> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (got >= 2 && head[0] == 'B' && head[1] == 'M') return true;
  if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return true;
  return got == kPng.size() && head == kPng;
}

}  // namespace vireon::ocr
