#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/render_text.h"

namespace vireon::testing {

// For tests that draw with GNU Unifont: a missing font is a machine set up wrongly, so
// such a test fails and names the cure instead of passing by skipping.
//   ASSERT_TRUE(testing::UnifontInstalled());
inline ::testing::AssertionResult UnifontInstalled() {
  if (std::filesystem::exists(kUnifontHex)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "GNU Unifont is missing (" << kUnifontHex
                                       << "): scripts/install-deps.sh installs it (package unifont)";
}

}  // namespace vireon::testing
