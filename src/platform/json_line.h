#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vireon {

// Every JSON the programs write is built as one of these: keys keep the order they were
// added in, which is the order the README documents.
using Json = nlohmann::ordered_json;

// A UTF-16 text as a JSON string: pairs become UTF-8. A lone surrogate is kept and written
// as its \u escape: a font's character table may map a code to one, and whoever reads the
// output (a translator checking the table) must see that code, not U+FFFD.
Json JsonFromText(std::u16string_view text);

// Bytes as the system or a file gave them (a file name, a path inside a ROM) as a JSON
// string: UTF-8 is kept, each byte that is not UTF-8 is written as U+FFFD.
Json JsonFromBytes(std::string_view bytes);
Json JsonFromPath(const std::filesystem::path& path);

// The value as compact JSON on one line (no line feed after it), in UTF-8.
std::string DumpJson(const Json& value);

// The same followed by a line feed: one line of a JSON-lines output.
std::string DumpJsonLine(const Json& value);

}  // namespace vireon
