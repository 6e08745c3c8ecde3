#pragma once

#include <string>
#include <vector>

#include "platform/picture_surface.h"
#include "platform/result.h"
#include "tests/support/accuracy/corpus_random.h"

namespace vireon::testing {

// A way a screen reaches a user: a transform with its parameters drawn at random within
// the kind's range.
struct CorpusKind {
  std::string name;         // short, for tables and test names
  std::string description;  // the ranges, for the report
};

// Every kind, in report order.
const std::vector<CorpusKind>& CorpusKinds();

// A transformed screen and the enlargement it went through (1 where the size is kept).
struct Transformed {
  Picture picture;
  double factor = 1.0;
  std::string detail;  // the parameters drawn, such as "bicubic 2.7x"
};

// Applies kind number `kind` (an index into CorpusKinds) with parameters from `random`.
// Fails only when FFmpeg lacks a filter or an encoder.
Result<Transformed> ApplyKind(std::size_t kind, CorpusRandom& random, const Picture& screen);

}  // namespace vireon::testing
