#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "font/rom/compression.h"
#include "platform/result.h"

// The decoders behind Decompress, one per family of streams. Each reads `bytes` from
// header.streamStart and appends to `out` until it holds `target` bytes.
namespace vireon::rom::streams {

Result<bool> InflateLz10(std::span<const std::uint8_t> bytes, const CompressionHeader& header, std::size_t target,
                         std::vector<std::uint8_t>& out);
Result<bool> InflateLz11(std::span<const std::uint8_t> bytes, const CompressionHeader& header, std::size_t target,
                         std::vector<std::uint8_t>& out);
Result<bool> InflateHuffman(std::span<const std::uint8_t> bytes, const CompressionHeader& header, std::size_t target,
                            std::vector<std::uint8_t>& out);
Result<bool> InflateRunLength(std::span<const std::uint8_t> bytes, const CompressionHeader& header,
                              std::size_t target, std::vector<std::uint8_t>& out);

// The fault of a stream that ended before it produced `target` bytes.
std::string EndedEarly(const CompressionHeader& header, std::size_t produced);

}  // namespace vireon::rom::streams
