#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vireon::fuzzing {

// The entry functions behind the fuzz targets. The fuzzers and the regression tests call
// the same functions, so an input kept in tests/data/<target>/ replays exactly what the
// fuzzer ran.
//
// Each function feeds one input through a part of the program that takes user files and
// then checks what must hold for any input. It returns nothing when all held, and
// otherwise a sentence that names the property that broke. Crashes, out-of-bounds reads,
// leaks and undefined behaviour are left to the sanitizers of the build.
using Finding = std::optional<std::string>;
using EntryFunction = Finding (*)(std::span<const std::uint8_t>);

// A fuzz target's name (its corpus folder under fuzz/corpus/ and its folder of kept inputs
// under tests/data/) and its entry function.
struct EntryOfTarget {
  std::string_view target;
  EntryFunction check;
};

// The NFTR reader on the input as file bytes: a refusal names the file and the fault; a
// font it accepts is consistent with the bytes it came from, and every glyph can be
// looked up in its character maps. The exact reader's format-true decoder gets the same
// bytes.
Finding CheckNftrReader(std::span<const std::uint8_t> input);

// The reader, and on every font it accepts a recognition run of a small drawn selection
// with every combination of the four settings: the text agrees with the run's records,
// and the run as the program makes it (glyph index and all) gives exactly what the plain
// reference run gives.
Finding CheckFontRecognition(std::span<const std::uint8_t> input);

// The input as a settings file "Vireon.ini": every key reads back, the start-up
// conversions give only values the menus have, and restoring the settings (which rewrites
// keys) loses none of the other values in the file and leaves no temporary file behind.
Finding CheckSettingsFile(std::span<const std::uint8_t> input);

// A compressed stream (LZ10, LZ11, Huffman, run-length): a refusal names its fault; an
// accepted stream gives exactly the size its header claims, never past the 64 MB limit,
// and expanding only its opening bytes gives the start of the same output.
Finding CheckDecompression(std::span<const std::uint8_t> input);

// The input as a DS ROM image: the file table and the font search agree on refusing it,
// a refusal names the image and the fault, listed paths are absolute and bounded, found
// fonts carry a font tag, and extracting a listed file gives its bytes or a message that
// names the image and the inner path.
Finding CheckRomImage(std::span<const std::uint8_t> input);

// The same for the input as a NARC archive.
Finding CheckNarcArchive(std::span<const std::uint8_t> input);

// The input as a prepared-font cache file for a small font: a refusal gives a reason; an
// index the checks accept reads a drawn line without leaving its tables. Inputs of odd
// length are given the right font, length and checksum first, so that the checks of the
// tables themselves are reached.
Finding CheckFontCacheFile(std::span<const std::uint8_t> input);

// The input as a classic prepared-index cache file for the same font: a refusal gives a
// reason; an index the checks accept answers boxes of every length with a glyph of the
// font or none and reads a drawn line. Odd lengths are sealed as above.
Finding CheckClassicCacheFile(std::span<const std::uint8_t> input);

}  // namespace vireon::fuzzing
