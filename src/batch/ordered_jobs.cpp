/*
 * Chooses the default worker count: the hardware thread count, at least one.
 */
#include "batch/ordered_jobs.h"

namespace vireon::batch {

unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace vireon::batch
