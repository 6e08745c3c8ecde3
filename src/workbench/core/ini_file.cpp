#include "workbench/core/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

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

// The parser hands a line without "=" the value of the entry before it in the same
// section instead of none, and then would write it back with that value. Such a line
// shares the earlier entry's value text in memory, which tells it apart; giving it the
// empty value again reads as nothing and writes the line back as it was, without "=".
void ClearValuesOfBareLines(CSimpleIniA& parser) {
  CSimpleIniA::TNamesDepend sections;
  parser.GetAllSections(sections);
  for (const CSimpleIniA::Entry& section : sections) {
    CSimpleIniA::TNamesDepend keys;
    parser.GetAllKeys(section.pItem, keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    std::set<const char*> valueTexts;
    std::vector<const char*> bareLines;
    for (const CSimpleIniA::Entry& key : keys) {
      const char* value = parser.GetValue(section.pItem, key.pItem, nullptr);
      if (value == nullptr || *value == '\0') continue;
      if (!valueTexts.insert(value).second) bareLines.push_back(key.pItem);
    }
    for (const char* key : bareLines) parser.SetValue(section.pItem, key, "");
  }
}

// Parses the file text; false when the parser runs out of memory.
bool Load(CSimpleIniA& parser, const std::string& text) {
  // "key=value" with no blanks around "=", as the file has always been written.
  parser.SetSpaces(false);
  // Lines without "=" are not ours to drop. A key with the empty value is written the
  // same way, without "=", which every reader takes as the empty value too.
  parser.SetAllowKeyOnly(true);
  if (parser.LoadData(text) < 0) return false;
  ClearValuesOfBareLines(parser);
  return true;
}

bool IsCommentOrBlank(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t\r");
  return first == std::string_view::npos || line[first] == ';' || line[first] == '#';
}

// The lines at the very start of the file that begin with a comment character: the
// parser keeps them as the file's own comment.
std::size_t FileCommentEnd(std::string_view text) {
  std::size_t position = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (position < text.size() && (text[position] == ';' || text[position] == '#')) {
    // The parser ends a line at a lone carriage return as well as at a line feed.
    const std::size_t newline = text.find_first_of("\r\n", position);
    if (newline == std::string_view::npos) return text.size();
    position = newline + (text.substr(newline, 2) == "\r\n" ? 2 : 1);
  }
  return position;
}

// The parser keeps any other comment only as the lead-in of the entry after it, so
// comment lines after the last entry would vanish on a rewrite. Returns those lines
// (blank lines among them included) with "\n" line ends like the rest of the rewritten
// file, or the empty text when there are none.
std::string TrailingComments(std::string_view text) {
  std::size_t tailStart = text.size();
  std::size_t lineEnd = text.size();
  bool reachedStart = false;
  while (true) {
    const std::size_t newline = lineEnd == 0 ? std::string_view::npos : text.find_last_of("\r\n", lineEnd - 1);
    const std::size_t lineStart = newline == std::string_view::npos ? 0 : newline + 1;
    if (!IsCommentOrBlank(text.substr(lineStart, lineEnd - lineStart))) break;
    tailStart = lineStart;
    if (newline == std::string_view::npos) {
      reachedStart = true;
      break;
    }
    lineEnd = newline;
  }
  if (reachedStart) tailStart = std::max(tailStart, FileCommentEnd(text));

  std::string tail;
  bool hasComment = false;
  const std::string_view rest = text.substr(tailStart);
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '\r') {
      if (i + 1 == rest.size() || rest[i + 1] != '\n') tail += '\n';
      continue;
    }
    if (c == ';' || c == '#') hasComment = true;
    tail += c;
  }
  return hasComment ? tail : std::string();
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

// The permission bits say whether the user meant the file to be changed; a rename would
// replace it regardless, since that needs only the folder to be writable.
bool MayNotBeWritten(const fs::path& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) return false;
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0;
}

// Makes the missing folders above `file`, private to the user as per-user configuration
// folders are. False when one cannot be made.
bool MakeFoldersAbove(const fs::path& file) {
  std::vector<fs::path> missing;
  std::error_code error;
  for (fs::path folder = file.parent_path(); !folder.empty() && !fs::exists(fs::symlink_status(folder, error));
       folder = folder.parent_path()) {
    missing.push_back(folder);
    if (folder == folder.parent_path()) break;
  }
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    if (::mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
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

IniFile::IniFile(SettingsLocation location)
    : path_(std::move(location.file)), fallback_(std::move(location.fallback)), createFolder_(location.createFolder) {}

std::optional<std::string> IniFile::CurrentText(const fs::path& target) const {
  std::error_code error;
  if (!fallback_.empty() && fs::symlink_status(target, error).type() == fs::file_type::not_found) {
    return ReadWholeFile(fallback_);
  }
  return ReadWholeFile(target);
}

std::string IniFile::ReadIni(std::string_view section, std::string_view key) const {
  const std::optional<std::string> bytes = CurrentText(path_);
  if (!bytes || bytes->empty()) return {};
  CSimpleIniA parser;
  if (!Load(parser, *bytes)) return {};
  const char* value = parser.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
  return value == nullptr ? std::string() : std::string(value);
}

bool IniFile::WriteIni(std::string_view section, std::string_view key, std::string_view value) {
  if (!IsWritableName(section, ']') || !IsWritableName(key, '=') || HasLineBreakOrZero(value)) return false;
  const fs::path target = WriteTarget(path_);
  const std::optional<std::string> old = CurrentText(target);
  if (!old || MayNotBeWritten(target)) return false;

  CSimpleIniA parser;
  if (!Load(parser, *old)) return false;
  if (parser.SetValue(std::string(section).c_str(), std::string(key).c_str(), std::string(value).c_str()) < 0) {
    return false;
  }
  std::string text;
  if (parser.Save(text) < 0) return false;

  const std::string comments = TrailingComments(*old);
  if (!comments.empty() && !std::string_view(text).ends_with(comments)) {
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += comments;
  }
  if (createFolder_ && !MakeFoldersAbove(target)) return false;
  return ReplaceFile(target, text);
}

}  // namespace vireon
