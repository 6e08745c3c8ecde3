#!/bin/sh
# Installs what is missing, builds Vireon with its tests and runs every test, then runs them
# again under the sanitizers and fuzzes each input reader briefly.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-test -j2
ctest --test-dir build-test --output-on-failure -j2

# The same suite built with clang under AddressSanitizer and UndefinedBehaviorSanitizer (the
# engine, vireon-ocr and their tests; not the window nor the benchmarks), then each fuzz
# target for a bounded time on its stored corpus. The build also carries the fuzzers'
# coverage instrumentation, so one build serves both.
CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIREON_SANITIZE=ON \
  -DVIREON_FUZZ=ON -DVIREON_BUILD_GUI=OFF -DVIREON_BUILD_BENCHMARKS=OFF
cmake --build build-sanitize -j2
ctest --test-dir build-sanitize --output-on-failure -j2
FUZZ_BUILD=build-sanitize scripts/fuzz.sh "${VIREON_FUZZ_SECONDS:-30}"
