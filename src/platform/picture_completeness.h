#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vireon {

// Says why a picture file cannot be whole: a BMP, PNG or JPEG whose bytes end before the
// picture they describe does. Image decoders stop quietly at such an end and hand back a
// picture whose missing rows hold whatever memory held before, which would then be shown
// and read as if it were the screenshot. Other formats, and files too broken to say how
// long they should be, are left to the decoder. Returns the reason alone, without the
// file's name.
std::optional<std::string> TruncatedPictureProblem(std::span<const std::uint8_t> bytes);

}  // namespace vireon
