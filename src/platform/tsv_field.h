#pragma once

#include <string>
#include <string_view>

namespace vireon {

// A field of a TSV table: tabs, line breaks and backslashes written as \t, \n (\r for a
// carriage return) and \\, so every row stays one line of its columns. Every TSV that
// vireon-ocr writes (pictures, recordings, the character table) escapes this one way.
std::string TsvField(std::string_view utf8);

}  // namespace vireon
