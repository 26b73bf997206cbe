#!/bin/sh
# Builds every configuration and runs every test, one CMake workflow each
# (configure, build, test): natively (plain and under the sanitizers), the
# 32-bit and 64-bit Windows builds under Wine (on an Xvfb of their own when
# there is no display), the release builds (the program's checks and
# end-to-end tests, then the package), then the fuzzers, each for a
# bounded time; last, the 32-bit release is built twice and compared.
#
# CMAKE_BUILD_PARALLEL_LEVEL sets the build jobs (default: all processors).
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CMAKE_BUILD_PARALLEL_LEVEL
for workflow in native native-asan windows windows-x64 windows-release windows-x64-release fuzz; do
  echo "=== $workflow ==="
  cmake --workflow --preset "$workflow"
done
echo "=== reproducible ==="
sh tools/check-reproducible.sh windows-release
