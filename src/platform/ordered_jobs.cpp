#include "platform/ordered_jobs.h"

namespace vireon {

unsigned DefaultJobs() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace vireon
