#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vireon {

// The number of workers a batch uses when not told: one per core the system reports.
unsigned DefaultJobs();

// Runs produce(index, worker) for every index below `count` on up to `jobs` threads and
// hands each result to consume(index, result) on the calling thread in index order, as
// soon as it and every result before it are ready. `worker` is below `jobs`, so the
// caller can keep one set of mutable state per worker. Workers run at most a window of
// results ahead of the slowest one not yet consumed, so a long batch never holds more than
// a handful of results in memory. With one job everything runs on the calling thread.
// An exception from produce or consume stops the run and is rethrown here once every
// worker has stopped.
template <typename Result>
void RunInOrder(std::size_t count, unsigned jobs, const std::function<Result(std::size_t, unsigned)>& produce,
                const std::function<void(std::size_t, Result&&)>& consume) {
  jobs = static_cast<unsigned>(std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(count, 1)));
  if (jobs == 1) {
    for (std::size_t index = 0; index < count; ++index) consume(index, produce(index, 0));
    return;
  }
  const std::size_t window = std::size_t{4} * jobs;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::optional<Result>> ready(count);
  std::size_t next = 0;      // the next index a worker takes
  std::size_t consumed = 0;  // every index below has been handed to consume
  std::exception_ptr failure;

  auto work = [&](unsigned worker) {
    for (;;) {
      std::size_t index = 0;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return failure || next >= count || next < consumed + window; });
        if (failure || next >= count) return;
        index = next++;
      }
      try {
        Result result = produce(index, worker);
        std::lock_guard lock(mutex);
        ready[index].emplace(std::move(result));
      } catch (...) {
        std::lock_guard lock(mutex);
        if (!failure) failure = std::current_exception();
      }
      changed.notify_all();
    }
  };

  std::vector<std::thread> threads;
  threads.reserve(jobs);
  for (unsigned worker = 0; worker < jobs; ++worker) threads.emplace_back(work, worker);
  try {
    while (consumed < count) {
      Result result;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return failure || ready[consumed].has_value(); });
        if (failure) break;
        result = std::move(*ready[consumed]);
        ready[consumed].reset();
      }
      consume(consumed, std::move(result));
      {
        std::lock_guard lock(mutex);
        ++consumed;
      }
      changed.notify_all();
    }
  } catch (...) {
    std::lock_guard lock(mutex);
    if (!failure) failure = std::current_exception();
  }
  changed.notify_all();
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace vireon
