#!/bin/sh
# Builds every configuration and runs every test, one CMake workflow each
# (configure, build, test[, package]): natively (plain and under the
# sanitizers), the 32-bit and 64-bit Windows builds under Wine (on an Xvfb
# of their own when there is no display), the release builds (the
# program's checks and end-to-end tests, then the package) and the fuzzers,
# each for a bounded time; then each release is built once more and the
# bytes compared with the first.  The SDK packages are made, each unpacked
# and used, built once more and compared too.  Last, the example programs
# are built against installed prefixes of the native and 32-bit Windows
# trees, with add_subdirectory, with FetchContent and with pkg-config's
# flags, and run natively and under Wine; and tools/run.sh runs the program
# as the README's first command does.
#
# The Wine tests spend most of their time waiting on windows, so the work
# runs in five lanes side by side, each lane's workflows one after another:
# 32-bit Windows, 64-bit Windows, and at a lower priority Linux, the
# releases and the SDK, whose builds then fill the time the first two wait.  Each lane
# writes build/logs/<lane>.log, shown when the lane ends.
#
# CMAKE_BUILD_PARALLEL_LEVEL sets the build jobs of each lane (default: all
# processors).
set -e
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CMAKE_BUILD_PARALLEL_LEVEL
mkdir -p build/logs

# Runs the workflows one after another; stops at the first that fails.
lane() {
  for workflow in "$@"; do
    echo "=== $workflow ==="
    cmake --workflow --preset "$workflow" || return 1
  done
}

release_lane() {
  lane windows-release windows-x64-release || return 1
  echo "=== reproducible ==="
  # The release trees were built from clean in a fresh clone: each is the
  # first of the two builds compared.
  sh tools/check-reproducible.sh --reuse windows-release windows-x64-release
}

sdk_lane() {
  lane sdk || return 1
  echo "=== reproducible SDK ==="
  sh tools/check-reproducible.sh --reuse sdk
}

# Lowers the priority of the calling subshell, and so of what it starts.
lower_priority() {
  renice -n 10 -p "$(sh -c 'echo $PPID')" >/dev/null 2>&1 || true
}

started=$(date +%s)
lane windows >build/logs/windows.log 2>&1 &
windows=$!
lane windows-x64 >build/logs/windows-x64.log 2>&1 &
windows_x64=$!
(lower_priority; lane native native-asan tsan fuzz) >build/logs/linux.log 2>&1 &
linux=$!
(lower_priority; release_lane) >build/logs/releases.log 2>&1 &
releases=$!
(lower_priority; sdk_lane) >build/logs/sdk.log 2>&1 &
sdk=$!

failed=""
for entry in "linux:$linux" "windows:$windows" "windows-x64:$windows_x64" "releases:$releases" \
    "sdk:$sdk"; do
  name="${entry%%:*}"
  if wait "${entry#*:}"; then result=passed; else result=FAILED; failed="$failed $name"; fi
  echo "##### lane $name $result after $(($(date +%s) - started)) s: build/logs/$name.log"
  cat "build/logs/$name.log"
done
if [ -n "$failed" ]; then
  echo "Failed lanes:$failed" >&2
  exit 1
fi
echo "All lanes passed in $(($(date +%s) - started)) s."
echo "=== example ==="
sh tools/test-example.sh
# The README's first command as a user runs it, without a display: the
# program opened, "List Zip Entries" pressed, a screenshot saved.
echo "=== run ==="
rm -f build/windows/PandrelPt3-screenshot.png
env -u DISPLAY sh tools/run.sh
[ -s build/windows/PandrelPt3-screenshot.png ] || { echo "tools/run.sh saved no screenshot" >&2; exit 1; }
echo "Everything passed in $(($(date +%s) - started)) s."
