#!/bin/sh
# Runs one libFuzzer target for a bounded time over its seeds and the
# corpus it grows in a working directory; any finding (crash, leak, timeout,
# memory over the limit) makes it exit non-zero and leaves the input in
# <work>/artifacts.
#   run-fuzzer.sh <fuzzer> <seed dir> <work dir> <dictionary> <seconds> [libFuzzer flags]
set -e
fuzzer=$1
seeds=$2
work=$3
dict=$4
seconds=$5
shift 5
mkdir -p "$work/corpus" "$work/artifacts"
exec "$fuzzer" -max_total_time="$seconds" -dict="$dict" \
  -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=25 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$@" "$work/corpus" "$seeds"
