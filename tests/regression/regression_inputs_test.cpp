// Replays every input kept in tests/data/<target>/ through the entry function of that fuzz
// target. Each file is an input a fuzzer once found to crash, hang, leak or break a
// property; the entry functions are the fuzzers' own, so a pass here means the fault is
// still fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/regression/regression_entries.h"

namespace vireon::fuzzing {
namespace {

namespace fs = std::filesystem;

struct KeptInput {
  std::string target;
  fs::path file;
};

void PrintTo(const KeptInput& input, std::ostream* out) { *out << input.file.string(); }

std::vector<KeptInput> KeptInputs() {
  std::vector<KeptInput> inputs;
  for (const EntryOfTarget& entry : RegressionEntries()) {
    const fs::path folder = fs::path(VIREON_REGRESSION_DATA) / entry.target;
    if (!fs::is_directory(folder)) continue;
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(folder)) {
      if (item.is_regular_file()) files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) inputs.push_back({std::string(entry.target), file});
  }
  return inputs;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class KeptInputTest : public ::testing::TestWithParam<KeptInput> {};

TEST_P(KeptInputTest, HoldsEveryProperty) {
  const KeptInput& input = GetParam();
  const auto entry = std::find_if(RegressionEntries().begin(), RegressionEntries().end(),
                                  [&](const EntryOfTarget& e) { return e.target == input.target; });
  ASSERT_NE(entry, RegressionEntries().end());
  const std::vector<std::uint8_t> bytes = ReadBytes(input.file);
  ASSERT_TRUE(fs::file_size(input.file) == bytes.size()) << "cannot read " << input.file;
  const Finding finding = entry->check(bytes);
  EXPECT_FALSE(finding.has_value()) << input.file.string() << ": " << finding.value_or("");
}

std::string TestName(const ::testing::TestParamInfo<KeptInput>& info) {
  std::string name = info.param.target + "_" + info.param.file.filename().string();
  std::replace_if(name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(TestsData, KeptInputTest, ::testing::ValuesIn(KeptInputs()), TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(KeptInputTest);

}  // namespace
}  // namespace vireon::fuzzing
