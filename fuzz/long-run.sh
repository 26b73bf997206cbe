#!/bin/sh
# The long fuzzing run: every fuzzer in parallel for a given number of
# executions (default 10.5 million each), growing its corpus in a working
# directory, then a summary line per fuzzer (executions, coverage, corpus,
# exit status).  Findings are left in <work>/<fuzzer>/artifacts.
#   fuzz/long-run.sh <fuzz build dir> <work dir> [executions]
set -u
build=$1
work=$2
runs=${3:-10500000}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
pids=""
for fuzzer in fuzz_zip_memory fuzz_zip_paths fuzz_embedded_zip fuzz_text_file fuzz_decrypt fuzz_crc32; do
  mkdir -p "$work/$fuzzer/corpus" "$work/$fuzzer/artifacts"
  ( "$build/fuzz/$fuzzer" -runs="$runs" -dict="$here/zip.dict" \
      -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=25 -print_final_stats=1 \
      -artifact_prefix="$work/$fuzzer/artifacts/" \
      "$work/$fuzzer/corpus" "$build/fuzz/seeds/$fuzzer" > "$work/$fuzzer/log" 2>&1
    echo "exit $?" >> "$work/$fuzzer/log" ) &
  pids="$pids $!"
done
wait $pids
status=0
for fuzzer in fuzz_zip_memory fuzz_zip_paths fuzz_embedded_zip fuzz_text_file fuzz_decrypt fuzz_crc32; do
  log="$work/$fuzzer/log"
  last=$(grep -E '^#[0-9]+' "$log" | tail -1)
  printf '%-18s %s | %s | findings: %s\n' "$fuzzer" "$last" "$(tail -1 "$log")" \
    "$(ls "$work/$fuzzer/artifacts" | wc -l)"
  tail -1 "$log" | grep -q 'exit 0' || status=1
done
exit $status
