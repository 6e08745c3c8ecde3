#pragma once

#include <sys/resource.h>

namespace vireon::bench {

// The process's peak resident memory so far in megabytes (Linux reports kilobytes). It
// only grows, so a benchmark's own figure comes from running it alone, selected with
// --benchmark_filter.
inline double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace vireon::bench
