#!/bin/sh
# Installs what is missing, builds Vireon with its tests and runs every test, then runs them
# again under the sanitizers and fuzzes each input reader briefly.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The include graph follows the folder plan (README): checked before anything is built.
scripts/check-layers.sh
# The presets are in CMakePresets.json: "test" builds in build-test, "sanitize" in
# build-sanitize.
cmake --preset test
cmake --build --preset test
ctest --preset test

# The same suite built with clang under AddressSanitizer and UndefinedBehaviorSanitizer (the
# engine, vireon-ocr and their tests; not the window nor the benchmarks), then each fuzz
# target for a bounded time on its stored corpus. The build also carries the fuzzers'
# coverage instrumentation, so one build serves both.
cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize
FUZZ_BUILD=build-sanitize scripts/fuzz.sh "${VIREON_FUZZ_SECONDS:-30}"
