#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/nftr_builder.h"

namespace vireon::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vireon-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace vireon::testing
