#!/bin/sh
# Builds and runs the Windows timing program of a build tree of the
# `windows` preset under Wine, in that tree's own prefix.
#   bench/win32/run.sh [build dir (default build/windows)] [--check]
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/windows}
[ $# -gt 0 ] && shift
cmake --build "$build" --target pandrel_bench_win32 -j6 >/dev/null
"$build/wine-run" "$build/bench/win32/pandrel_bench_win32.exe" "$@"
