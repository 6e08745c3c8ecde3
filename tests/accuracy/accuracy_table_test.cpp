// A small sample of every kind of the generated accuracy corpus, from its own seed (3; the
// engine is tuned on seed 1 and reported on seed 2), read by the exact engine and held to
// a bound per kind. The bounds are a ratchet: each is what the engine reaches today,
// rounded up a little, and they are only ever tightened as the engine improves.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <new>
#include <string>

#include "recognition/exact/exact_reader.h"
#include "tests/support/accuracy/corpus_sample.h"
#include "tests/support/unifont_check.h"

#if defined(__SANITIZE_ADDRESS__)
#define VIREON_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIREON_ADDRESS_SANITIZER 1
#endif
#endif

namespace vireon {
namespace {

constexpr std::uint64_t kTableSeed = 3;
// One picture per kind keeps the table within a minute or two on two cores: some kinds
// still take the engine tens of seconds per reading.
constexpr int kSamplesPerKind = 1;

struct Bound {
  double characterErrorRate = 0;  // edits over expected characters, at most
  int emptyReadings = 0;          // of kSamplesPerKind, at most
};

// Only ever tightened. A rate above 1 is a reading that gave far more characters than
// the picture holds.
const std::map<std::string, Bound>& Bounds() {
  static const std::map<std::string, Bound> bounds = {
      {"crisp", {0.0, 0}},
      {"nearest", {0.01, 0}},
      {"bilinear", {0.01, 0}},
      {"bicubic", {0.01, 0}},
      {"lanczos", {0.01, 0}},
      {"scale2x", {0.01, 0}},
      {"hqx", {0.01, 0}},
      {"xbr", {0.01, 0}},
      {"super2xsai", {0.9, 0}},
      {"scanlines", {0.01, 0}},
      {"lcd-grid", {0.01, 0}},
      {"colours", {0.01, 0}},
      {"jpeg", {0.01, 0}},
      {"h264", {0.9, 0}},
      {"vp9", {0.01, 0}},
      {"bilinear+jpeg", {0.02, 0}},
      {"nearest+jpeg", {0.01, 0}},
      {"hqx+h264", {0.01, 0}},
      {"colours+bicubic+vp9", {0.01, 0}},
  };
  return bounds;
}

// Readings that no bound yet keeps from growing without limit are stopped by the address
// space instead: a reading that runs out of it counts as an empty one.
void LimitMemory() {
  constexpr rlim_t kLimit = 4000ULL * 1000 * 1000;
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > kLimit) {
    limit.rlim_cur = kLimit;
    setrlimit(RLIMIT_AS, &limit);
  }
}

class AccuracyTable : public ::testing::TestWithParam<std::size_t> {};

TEST_P(AccuracyTable, StaysWithinItsBound) {
#if defined(VIREON_ADDRESS_SANITIZER)
  GTEST_SKIP() << "figures of the optimised build; AddressSanitizer reserves more address space than the limit";
#else
  ASSERT_TRUE(testing::UnifontInstalled());
  LimitMemory();
  static testing::CorpusFonts fonts;
  const std::string& kind = testing::CorpusKinds()[GetParam()].name;
  const auto bound = Bounds().find(kind);
  ASSERT_NE(bound, Bounds().end()) << "no bound for " << kind;
  long edits = 0, characters = 0;
  int empty = 0;
  for (int number = 0; number < kSamplesPerKind; ++number) {
    auto sample = testing::MakeSample(fonts, kTableSeed, GetParam(), number);
    ASSERT_TRUE(sample.ok()) << sample.error();
    std::u16string text;
    try {
      text = exact::ReadExact(*sample.value().font->index, sample.value().picture.picture, sample.value().selection).text;
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << kind << " #" << number << " (" << sample.value().picture.detail << ") ran out of memory";
    }
    const std::u16string read = testing::NormalisedText(text);
    edits += testing::EditDistance(read, sample.value().expected);
    characters += static_cast<long>(sample.value().expected.size());
    empty += read.empty() ? 1 : 0;
  }
  const double rate = static_cast<double>(edits) / static_cast<double>(characters);
  std::printf("%s: CER %.3f, %d empty\n", kind.c_str(), rate, empty);
  EXPECT_LE(rate, bound->second.characterErrorRate) << kind;
  EXPECT_LE(empty, bound->second.emptyReadings) << kind;
  RecordProperty("cer", std::to_string(rate));
#endif
}

std::string KindName(const ::testing::TestParamInfo<std::size_t>& info) {
  std::string name;
  for (char c : testing::CorpusKinds()[info.param].name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, AccuracyTable, ::testing::Range<std::size_t>(0, testing::CorpusKinds().size()), KindName);

}  // namespace
}  // namespace vireon
