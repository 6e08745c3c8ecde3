#include "platform/ordered_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

namespace vireon {
namespace {

struct JobsCase {
  const char* name;
  std::size_t count;
  unsigned jobs;
};

class RunInOrderTest : public ::testing::TestWithParam<JobsCase> {};

// Early items take longest, so later ones finish first and must wait their turn.
TEST_P(RunInOrderTest, HandsResultsOverInInputOrderWhateverOrderTheyFinishIn) {
  const JobsCase& job = GetParam();
  std::vector<std::size_t> consumedOrder;
  std::set<unsigned> workersSeen;
  std::mutex seen;
  RunInOrder<std::string>(
      job.count, job.jobs,
      [&](std::size_t index, unsigned worker) {
        EXPECT_LT(worker, std::max(job.jobs, 1u));
        {
          std::lock_guard lock(seen);
          workersSeen.insert(worker);
        }
        if (index < 3) std::this_thread::sleep_for(std::chrono::milliseconds(5 * (3 - index)));
        return "item " + std::to_string(index);
      },
      [&](std::size_t index, std::string&& result) {
        EXPECT_EQ(result, "item " + std::to_string(index));
        consumedOrder.push_back(index);
      });
  ASSERT_EQ(consumedOrder.size(), job.count);
  for (std::size_t i = 0; i < job.count; ++i) EXPECT_EQ(consumedOrder[i], i);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunInOrderTest,
                         ::testing::Values(JobsCase{"Nothing", 0, 4}, JobsCase{"OneJob", 20, 1},
                                           JobsCase{"ZeroJobsMeansOne", 5, 0}, JobsCase{"TwoJobs", 50, 2},
                                           JobsCase{"MoreJobsThanItems", 3, 16},
                                           JobsCase{"LongBatchBeyondTheWindow", 500, 3}),
                         [](const ::testing::TestParamInfo<JobsCase>& param) { return std::string(param.param.name); });

// A slow consumer (a full pipe, a slow disk) must hold the workers back rather than let
// finished results pile up in memory.
TEST(RunInOrder, WorkersStayWithinAWindowOfTheConsumer) {
  constexpr unsigned kJobs = 2;
  std::atomic<std::size_t> consumedCount{0};
  std::atomic<std::size_t> furthestAhead{0};
  RunInOrder<int>(
      200, kJobs,
      [&](std::size_t index, unsigned) {
        const std::size_t ahead = index - std::min(index, consumedCount.load());
        std::size_t seen = furthestAhead.load();
        while (ahead > seen && !furthestAhead.compare_exchange_weak(seen, ahead)) {
        }
        return static_cast<int>(index);
      },
      [&](std::size_t, int&&) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        ++consumedCount;
      });
  EXPECT_EQ(consumedCount.load(), 200u);
  EXPECT_LE(furthestAhead.load(), std::size_t{4} * kJobs);
}

TEST(RunInOrder, AFailureStopsTheRunAndReachesTheCaller) {
  for (const unsigned jobs : {1u, 3u}) {
    std::size_t consumed = 0;
    EXPECT_THROW(RunInOrder<int>(
                     100, jobs,
                     [](std::size_t index, unsigned) -> int {
                       if (index == 10) throw std::runtime_error("broken");
                       return 0;
                     },
                     [&](std::size_t, int&&) { ++consumed; }),
                 std::runtime_error)
        << jobs << " jobs";
    // Nothing past the failed item is handed over: output stays a prefix of the input.
    EXPECT_LE(consumed, 10u) << jobs << " jobs";
  }
}

}  // namespace
}  // namespace vireon
