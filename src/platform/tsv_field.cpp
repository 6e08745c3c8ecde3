#include "platform/tsv_field.h"

namespace vireon {

std::string TsvField(std::string_view utf8) {
  std::string field;
  field.reserve(utf8.size());
  for (const char c : utf8) {
    switch (c) {
      case '\t': field += "\\t"; break;
      case '\n': field += "\\n"; break;
      case '\r': field += "\\r"; break;
      case '\\': field += "\\\\"; break;
      default: field += c; break;
    }
  }
  return field;
}

}  // namespace vireon
