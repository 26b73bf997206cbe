#!/bin/sh
# Builds every preset and runs every test: natively (plain and under the
# sanitizers) and the Windows build under Wine, on an Xvfb of its own when
# there is no display; then the fuzzers, each for a bounded time.
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
jobs=$(nproc)
for preset in native native-asan windows fuzz; do
  echo "=== $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset"
done
sh tools/test-example.sh
