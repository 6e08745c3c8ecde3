#include "ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

// The INI parser is used header-only: its template bodies are compiled here, and it
// stores bytes unconverted.
#define SI_IMPLEMENTATION
#define SI_NO_CONVERSION
#include <SimpleIni.h>

namespace vireon {
namespace {

namespace fs = std::filesystem;

// Nothing on disk yet reads as an empty file; anything that exists but cannot be read
// gives nullopt.
std::optional<std::string> ReadWholeFile(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) return std::string();
  if (error || !fs::is_regular_file(status)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

void ConfigureParser(CSimpleIniA& parser) {
  // "key=value" with no blanks around "=", as the file has always been written.
  parser.SetSpaces(false);
  // Lines without "=" are not ours to drop.
  parser.SetAllowKeyOnly(true);
}

bool IsCommentOrBlank(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  return first == std::string_view::npos || line[first] == ';' || line[first] == '#';
}

// The parser keeps a comment only as the lead-in of the entry after it, so comment lines
// after the last entry of the file would vanish on a rewrite. Returns those lines
// (blank lines among them included), or the empty text when there are none.
std::string_view TrailingComments(std::string_view text) {
  std::size_t tailStart = text.size();
  bool hasComment = false;
  std::size_t lineEnd = text.size();
  while (true) {
    const std::size_t newline = lineEnd == 0 ? std::string_view::npos : text.rfind('\n', lineEnd - 1);
    const std::size_t lineStart = newline == std::string_view::npos ? 0 : newline + 1;
    const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    if (!IsCommentOrBlank(line)) break;
    if (line.find_first_not_of(" \t\r") != std::string_view::npos) hasComment = true;
    tailStart = lineStart;
    if (newline == std::string_view::npos) break;
    lineEnd = newline;
  }
  return hasComment ? text.substr(tailStart) : std::string_view();
}

bool HasLineBreakOrZero(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool IsWritableName(std::string_view name, char forbidden) {
  return !name.empty() && !HasLineBreakOrZero(name) && name.find(forbidden) == std::string_view::npos;
}

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Creates a new file beside `target`, with the target's permissions when it exists
// (otherwise the usual ones under the umask). Returns the descriptor, or -1.
int CreateSiblingFile(const fs::path& target, fs::path& created) {
  static std::atomic<unsigned> counter{0};
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 100; ++attempt) {
    created = folder / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                        std::to_string(counter.fetch_add(1)));
    const int descriptor = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      struct stat old {};
      if (::stat(target.c_str(), &old) == 0) ::fchmod(descriptor, old.st_mode & 07777);
      return descriptor;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool ReplaceFile(const fs::path& target, std::string_view bytes) {
  fs::path temporary;
  const int descriptor = CreateSiblingFile(target, temporary);
  if (descriptor < 0) return false;
  bool ok = WriteAll(descriptor, bytes) && ::fsync(descriptor) == 0;
  ok = (::close(descriptor) == 0) && ok;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

// A settings file kept elsewhere through a symbolic link stays a link: the new text
// replaces the file the link points to.
fs::path WriteTarget(const fs::path& path) {
  std::error_code error;
  if (!fs::is_symlink(path, error)) return path;
  fs::path resolved = fs::canonical(path, error);
  return error ? path : resolved;
}

}  // namespace

IniFile::IniFile(std::filesystem::path folder) : path_(std::move(folder) / kSettingsFileName) {}

std::string IniFile::ReadIni(std::string_view section, std::string_view key) const {
  const std::optional<std::string> bytes = ReadWholeFile(path_);
  if (!bytes || bytes->empty()) return {};
  CSimpleIniA parser;
  ConfigureParser(parser);
  if (parser.LoadData(*bytes) < 0) return {};
  const char* value = parser.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
  return value == nullptr ? std::string() : std::string(value);
}

bool IniFile::WriteIni(std::string_view section, std::string_view key, std::string_view value) {
  if (!IsWritableName(section, ']') || !IsWritableName(key, '=') || HasLineBreakOrZero(value)) return false;
  const fs::path target = WriteTarget(path_);
  const std::optional<std::string> old = ReadWholeFile(target);
  if (!old) return false;

  CSimpleIniA parser;
  ConfigureParser(parser);
  if (parser.LoadData(*old) < 0) return false;
  if (parser.SetValue(std::string(section).c_str(), std::string(key).c_str(), std::string(value).c_str()) < 0) {
    return false;
  }
  std::string text;
  if (parser.Save(text) < 0) return false;

  const std::string_view comments = TrailingComments(*old);
  if (!comments.empty() && !std::string_view(text).ends_with(comments)) {
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += comments;
  }
  return ReplaceFile(target, text);
}

}  // namespace vireon
