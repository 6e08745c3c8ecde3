#include "font/nftr_layout.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace vireon {
namespace {

// Blocks of 8 bytes with the next offset at +4, laid out by hand: each entry of `links` is
// a block position and the stored offset it links to.
std::vector<std::uint8_t> Chain(std::size_t size, const std::vector<std::pair<std::int64_t, std::uint32_t>>& links) {
  std::vector<std::uint8_t> bytes(size, 0);
  for (const auto& [at, next] : links) {
    for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(at + 4 + i)] = static_cast<std::uint8_t>(next >> (8 * i));
  }
  return bytes;
}

TEST(WalkChainTest, VisitsEachBlockOnceAndNamesWhereAWalkStops) {
  constexpr nftr::ChainRules kUnsigned{.nextField = 4, .headSize = 8, .maxBlocks = 3};
  constexpr nftr::ChainRules kSigned{.nextField = 4, .headSize = 8, .signedOffsets = true, .zeroFirstIsEmpty = false};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::int64_t first;
    nftr::ChainRules rules;
    std::vector<std::int64_t> visited;
    nftr::ChainWalk end;
  };
  const Case cases[] = {
      {"no chain", Chain(32, {}), 0, kUnsigned, {}, {nftr::ChainStop::End, 0}},
      {"three blocks in file order", Chain(32, {{0, 16}, {8, 24}}), 8, kUnsigned, {0, 8, 16}, {nftr::ChainStop::End, 0}},
      {"blocks out of order", Chain(32, {{16, 8}}), 24, kUnsigned, {16, 0}, {nftr::ChainStop::End, 0}},
      {"a loop back to the first block", Chain(32, {{0, 16}, {8, 8}}), 8, kUnsigned, {0, 8}, {nftr::ChainStop::Loop, 0}},
      {"a block linking to itself", Chain(32, {{8, 16}}), 16, kUnsigned, {8}, {nftr::ChainStop::Loop, 8}},
      // Blocks 4 bytes apart share half their bytes; a file can hold many more of them.
      {"overlapping blocks past the limit", Chain(32, {{0, 12}, {4, 16}, {8, 20}, {12, 24}}), 8, kUnsigned, {0, 4, 8},
       {nftr::ChainStop::TooManyBlocks, 12}},
      {"a head past the end of the file", Chain(32, {{0, 36}}), 8, kUnsigned, {0}, {nftr::ChainStop::Beyond, 28}},
      {"an offset below the bias", Chain(32, {{0, 4}}), 8, kUnsigned, {0}, {nftr::ChainStop::BelowBias, 4}},
      {"a huge unsigned offset is far beyond", Chain(32, {{0, 0xFFFFFFF0u}}), 8, kUnsigned, {0},
       {nftr::ChainStop::Beyond, 0xFFFFFFF0 - 8}},
      {"the same offset signed is below the bias", Chain(32, {{0, 0xFFFFFFF0u}}), 8, kSigned, {0},
       {nftr::ChainStop::BelowBias, -16}},
      {"a first offset of 0 can name a block", Chain(32, {}), 0, kSigned, {}, {nftr::ChainStop::BelowBias, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::int64_t> visited;
    const nftr::ChainWalk walk = nftr::WalkChain(ByteReader(c.bytes), c.first, c.rules, [&](std::int64_t at) {
      visited.push_back(at);
      return true;
    });
    EXPECT_EQ(visited, c.visited);
    EXPECT_EQ(walk.stop, c.end.stop);
    EXPECT_EQ(walk.value, c.end.value);
  }
}

TEST(WalkChainTest, VisitorStopsTheWalkAtItsBlock) {
  const std::vector<std::uint8_t> bytes = Chain(32, {{0, 16}, {8, 24}});
  int calls = 0;
  const nftr::ChainWalk walk =
      nftr::WalkChain(ByteReader(bytes), 8, nftr::ChainRules{.nextField = 4, .headSize = 8}, [&](std::int64_t at) {
        ++calls;
        return at != 8;
      });
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(walk.stop, nftr::ChainStop::Refused);
  EXPECT_EQ(walk.value, 8);
}

}  // namespace
}  // namespace vireon
