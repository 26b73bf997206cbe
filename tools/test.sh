#!/bin/sh
# Builds every configuration and runs every test, one CMake workflow each
# (configure, build, test): natively (plain and under the sanitizers), the
# Windows build under Wine (on an Xvfb of its own when there is no display),
# then the fuzzers, each for a bounded time.
#
# CMAKE_BUILD_PARALLEL_LEVEL sets the build jobs (default: all processors).
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CMAKE_BUILD_PARALLEL_LEVEL
for workflow in native native-asan windows fuzz; do
  echo "=== $workflow ==="
  cmake --workflow --preset "$workflow"
done
