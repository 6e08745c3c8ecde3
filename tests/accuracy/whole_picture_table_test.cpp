// A sample of every whole-picture kind of the generated corpus (desktops, an emulator's
// window, frames, turned screens, scenery alone), from the table test's seed (3), read
// with no selection and held to a bound per kind. The bounds are a ratchet: only ever
// tightened as the engine improves.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>

#include "recognition/exact/exact_screens.h"
#include "tests/support/accuracy/desktop_corpus.h"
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
constexpr int kSamplesPerKind = 1;

struct Bound {
  double characterErrorRate = 0;  // edits over expected characters, at most
  bool screensFound = true;       // both screens found where they are
};

// Only ever tightened. Scenery has no text: its bound is on the characters read (none).
const std::map<std::string, Bound>& Bounds() {
  static const std::map<std::string, Bound> bounds = {
      {"frame", {0.0, true}},
      {"window-stacked", {0.0, true}},
      {"desktop-side", {0.0, true}},
      {"desktop-smoothed", {0.0, true}},
      {"desktop-turned", {0.0, true}},
      {"scenery", {0.0, true}},
  };
  return bounds;
}

void LimitMemory() {
  constexpr rlim_t kLimit = 4000ULL * 1000 * 1000;
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > kLimit) {
    limit.rlim_cur = kLimit;
    setrlimit(RLIMIT_AS, &limit);
  }
}

bool Near(const exact::PixelRect& a, const exact::PixelRect& b) {
  auto close = [](int x, int y) { return x - y <= 2 && y - x <= 2; };
  return close(a.left, b.left) && close(a.top, b.top) && close(a.right, b.right) && close(a.bottom, b.bottom);
}

class WholePictureTable : public ::testing::TestWithParam<std::size_t> {};

TEST_P(WholePictureTable, StaysWithinItsBound) {
#if defined(VIREON_ADDRESS_SANITIZER)
  GTEST_SKIP() << "figures of the optimised build; AddressSanitizer reserves more address space than the limit";
#else
  ASSERT_TRUE(testing::UnifontInstalled());
  LimitMemory();
  static testing::CorpusFonts fonts;
  const std::string& kind = testing::WholeKinds()[GetParam()].name;
  const auto bound = Bounds().find(kind);
  ASSERT_NE(bound, Bounds().end()) << "no bound for " << kind;
  long edits = 0, characters = 0, read = 0;
  for (int number = 0; number < kSamplesPerKind; ++number) {
    auto sample = testing::MakeWholeSample(fonts, kTableSeed, GetParam(), number);
    ASSERT_TRUE(sample.ok()) << sample.error();
    const exact::PictureReading reading = exact::ReadPicture(*sample.value().font->index, sample.value().shot.picture);
    const std::u16string text = testing::NormalisedText(reading.reading.text);
    edits += testing::EditDistance(text, sample.value().expected);
    characters += static_cast<long>(sample.value().expected.size());
    read += static_cast<long>(text.size());
    if (bound->second.screensFound) {
      ASSERT_EQ(reading.screens.size(), sample.value().shot.screens.size()) << kind << " #" << number;
      for (std::size_t i = 0; i < reading.screens.size(); ++i) {
        EXPECT_TRUE(Near(reading.screens[i].box, sample.value().shot.screens[i])) << kind << " #" << number << " screen " << i;
      }
    }
  }
  if (characters == 0) {
    std::printf("%s: %ld characters read\n", kind.c_str(), read);
    EXPECT_EQ(read, 0) << kind;
    return;
  }
  const double rate = static_cast<double>(edits) / static_cast<double>(characters);
  std::printf("%s: CER %.3f\n", kind.c_str(), rate);
  EXPECT_LE(rate, bound->second.characterErrorRate) << kind;
  // No reading longer than its truth by more than 5%.
  EXPECT_LE(static_cast<double>(read), 1.05 * static_cast<double>(characters)) << kind;
#endif
}

std::string KindName(const ::testing::TestParamInfo<std::size_t>& info) {
  std::string name;
  for (char c : testing::WholeKinds()[info.param].name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, WholePictureTable, ::testing::Range<std::size_t>(0, testing::WholeKinds().size()), KindName);

}  // namespace
}  // namespace vireon
