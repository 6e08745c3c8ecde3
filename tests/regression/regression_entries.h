#pragma once

#include <vector>

#include "fuzz/entries/fuzz_entries.h"

namespace vireon::fuzzing {

// Every fuzz target this build has, by name.
const std::vector<EntryOfTarget>& RegressionEntries();

}  // namespace vireon::fuzzing
