#!/bin/sh
# pandrel-pack create on big files, whole processes timed on four pinned
# processors (taskset -c 0-3), in alternating rounds after one of warming
# up; times are medians of the runs, ratios medians of the rounds' ratios:
#   W3a  one 256 MiB file, 1 MiB of text and 1 MiB of noise in turn:
#        the packer of an earlier tree ("today", --today) with one worker,
#        this packer with one worker and with four;
#   W3b  one 1 GiB file of noise: this packer by default and with --store.
# Peak memory is the largest resident size /usr/bin/time gives (%M); wall
# times come from the clock around it.  Every
# archive is tested with unzip -t once, and the archives of one and four
# workers must be the same bytes.
#
#   sh bench/create.sh [--small] [--runs <n>] [--today <pandrel-pack>] [--check] [<pandrel-pack>]
#
# --small makes W3a 32 MiB and W3b 128 MiB (for CI); the default packer is
# the bench tree's.  --check exits with status 1 when a target is missed:
# W3a with four workers at least twice as fast as today's single worker
# and no more than 1.01 of its size; W3b by default within 1.2 times the
# time of --store; every run's peak at most 64 MiB plus 8 MiB per worker.
set -eu

small=0
runs=5
today=
check=0
pack=build/bench/host-bin/pandrel-pack
while [ $# -gt 0 ]; do
  case $1 in
    --small) small=1 ;;
    --runs) runs=$2; shift ;;
    --today) today=$2; shift ;;
    --check) check=1 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) pack=$1 ;;
  esac
  shift
done
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
pack=$(absolute "$pack")
[ -z "$today" ] || today=$(absolute "$today")
[ -x "$pack" ] || { echo "no packer at $pack: build the bench preset's pandrel-pack" >&2; exit 2; }
if [ "$small" -eq 1 ]; then w3a_mib=32; w3b_mib=128; else w3a_mib=256; w3b_mib=1024; fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pandrel-create-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
mkdir w3a w3b

# The inputs from fixed seeds: text of a 4,000-word made-up vocabulary drawn
# by Zipf's law, in sentences; noise from Python's generator.
python3 - "$w3a_mib" "$w3b_mib" <<'PYTHON'
import random, sys
w3a_mib, w3b_mib = int(sys.argv[1]), int(sys.argv[2])
r = random.Random(26)
letters = "etaoinshrdlucmfwypvbgkjqxz"
vocabulary = ["".join(r.choice(letters) for _ in range(r.randint(2, 11))) for _ in range(4000)]
weights = [1.0 / (i + 1) for i in range(len(vocabulary))]
with open("w3a/w3a.bin", "wb") as out:
    for block in range(w3a_mib):
        if block % 2 == 0:
            words = r.choices(vocabulary, weights, k=200000)
            text = "".join(w + (".\n" if i % 17 == 16 else " ") for i, w in enumerate(words))
            out.write(text.encode()[: 1 << 20])
        else:
            out.write(r.randbytes(1 << 20))
noise = random.Random(27)
with open("w3b/w3b.bin", "wb") as out:
    for _ in range(w3b_mib // 64):
        out.write(noise.randbytes(64 << 20))
PYTHON

# Systems: a name, its input folder and its command line (in the scratch folder).
systems="w3a-today-1 w3a-ours-1 w3a-ours-4 w3b-ours-default w3b-ours-store"
[ -n "$today" ] || systems=${systems#w3a-today-1 }
command_of() {
  case $1 in
    w3a-today-1) echo "$today create $1.zip --jobs 1 --base w3a w3a" ;;
    w3a-ours-1) echo "$pack create $1.zip --jobs 1 --base w3a w3a" ;;
    w3a-ours-4) echo "$pack create $1.zip --jobs 4 --base w3a w3a" ;;
    w3b-ours-default) echo "$pack create $1.zip --jobs 4 --base w3b w3b" ;;
    w3b-ours-store) echo "$pack create $1.zip --jobs 4 --store --base w3b w3b" ;;
  esac
}
workers_of() { case $1 in *-1) echo 1 ;; *) echo 4 ;; esac; }

# Round 0 warms up (the page cache, the file system's free blocks) and is
# not counted.
for round in $(seq 0 "$runs"); do
  for system in $systems; do
    # The previous archive gone and every dirty page written out before the
    # clock starts, so that no run pays for the writing-back of another's.
    rm -f "$system.zip"
    sync
    # Wall time to the nanosecond (time's %e has hundredths only), peak from time.
    start=$(date +%s%N)
    # shellcheck disable=SC2046 # the command line is meant to split
    /usr/bin/time -f '%M' -o "$system.peak" taskset -c 0-3 $(command_of "$system")
    end=$(date +%s%N)
    [ "$round" -eq 0 ] ||
      echo "$(( (end - start) / 1000 )) $(cat "$system.peak")" | awk '{ print $1 / 1e6, $2 }' >>"$system.times"
  done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
seconds() { awk '{ print $1 }' "$1.times" | median | awk '{ printf "%.3f", $1 }'; }
# The median of the rounds' ratios, each of two runs side by side in time.
ratio() { paste -d ' ' "$1.times" "$2.times" | awk '{ print $1 / $3 }' | median | awk '{ printf "%.3f", $1 }'; }
peak_mib() { awk '{ print $2 }' "$1.times" | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1024 }'; }
size_of() { wc -c <"$1.zip" | tr -d ' '; }

missed=0
verdict() {  # verdict <measured> <comparison for awk>: met or MISSED (counted from the report)
  if awk "BEGIN { exit !($1 $2) }"; then echo "met"; else echo "MISSED"; fi
}

for system in $systems; do
  unzip -tq "$system.zip" >/dev/null || { echo "unzip -t failed on $system.zip" >&2; missed=$((missed + 1)); }
done
cmp -s w3a-ours-1.zip w3a-ours-4.zip || { echo "W3a: one and four workers gave other bytes" >&2; missed=$((missed + 1)); }

{
echo "create on big files: W3a $w3a_mib MiB, W3b $w3b_mib MiB, $runs runs, pinned to 0-3"
printf '%-18s %10s %10s %14s\n' system "median s" "peak MiB" "archive bytes"
for system in $systems; do
  printf '%-18s %10s %10s %14s\n' "$system" "$(seconds "$system")" "$(peak_mib "$system")" "$(size_of "$system")"
done
echo
printf '%-52s %9s %s\n' ratio measured target
if [ -n "$today" ]; then
  speed=$(ratio w3a-today-1 w3a-ours-4)
  size=$(awk "BEGIN { printf \"%.4f\", $(size_of w3a-ours-4) / $(size_of w3a-today-1) }")
  one=$(ratio w3a-today-1 w3a-ours-1)
  printf '%-52s %9s %s\n' "W3a time: today 1 worker / ours 4 workers" "$speed" "at least 2.00: $(verdict "$speed" ">= 2")"
  printf '%-52s %9s %s\n' "W3a size: ours / today" "$size" "at most 1.01: $(verdict "$size" "<= 1.01")"
  printf '%-52s %9s\n' "W3a time: today 1 worker / ours 1 worker" "$one"
else
  echo "W3a against today: not measured (give --today <pandrel-pack of an earlier tree>)"
fi
store=$(ratio w3b-ours-default w3b-ours-store)
printf '%-52s %9s %s\n' "W3b time: default / --store" "$store" "at most 1.20: $(verdict "$store" "<= 1.2")"
for system in $systems; do
  case $system in *today*) continue ;; esac
  bound=$((64 + 8 * $(workers_of "$system")))
  printf '%-52s %9s %s\n' "peak memory, $system (MiB)" "$(peak_mib "$system")" \
    "at most $bound: $(verdict "$(peak_mib "$system")" "<= $bound")"
done
} | tee report.txt
missed=$((missed + $(grep -c MISSED report.txt || true)))
[ "$check" -eq 0 ] || [ "$missed" -eq 0 ]
