#!/bin/sh
# pandrel-pack as a whole program against the tools its users would
# otherwise reach for (Info-ZIP's unzip, libarchive's bsdtar, 7-Zip's 7z),
# on four workloads:
#   W1   a copy of /usr/include;
#   W2   10,000 files of 200 B to 4 KB in 221 folders;
#   W3a  one 256 MiB file, 1 MiB of text and 1 MiB of random bytes in turn;
#   W3b  one 1 GiB random file, stored.
# Every command runs pinned to 4 processors (taskset), each against each peer
# in alternating pairs (ours, the peer, ours, the peer, ...), and the ratio is
# the median of the pairs' ratios, so that it holds while the machine's speed
# drifts.  Extraction also gives its peak memory (/usr/bin/time -f %M).
#
#   sh bench/peers.sh [--small] [--check] [--runs <n>] [--modes <m,m>]
#                     [--workloads <w,w>] [--pack <pandrel-pack>] [--work <dir>]
#
# --small makes each workload smaller; --runs 0 times nothing, and only
# checks that every tool extracts every workload to its tree and lists it
# (the smoke run of CI).  --check makes the exit status 1 when a target is
# missed:
#   extract  one job at most 0.8 of the fastest peer's time on every
#            workload; --jobs 4 at most 0.35 of unzip's on W1 and W2; peak
#            memory at most 64 MiB per worker plus the archive's own pages;
#   list     at most 1.2 times the fastest peer on every workload.
# A mode is a function mode_<name>; a tool is a pair of functions
# extract_<tool> and list_<tool> (<archive> [<folder>]): add either to extend.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
pack=$here/build/bench/host-bin/pandrel-pack
work=${TMPDIR:-/tmp}/pandrel-peers
small=0
check=0
runs=5
modes=extract,list
workloads=W1,W2,W3a,W3b
peers="unzip bsdtar 7z"
cpus=0-3

while [ $# -gt 0 ]; do
  case $1 in
    --small) small=1 ;;
    --check) check=1 ;;
    --runs) runs=$2; shift ;;
    --modes) modes=$2; shift ;;
    --workloads) workloads=$2; shift ;;
    --pack) pack=$2; shift ;;
    --work) work=$2; shift ;;
    *) echo "peers.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done

missed=0
# A missing tool: status 77, which the smoke test counts as skipped.
for tool in "$pack" unzip bsdtar 7z taskset python3 /usr/bin/time; do
  command -v "$tool" >/dev/null 2>&1 || { echo "peers.sh: $tool is missing (tools/install-deps.sh)" >&2; exit 77; }
done
mkdir -p "$work"
work=$(cd "$work" && pwd)

# ---- workloads: make_<W> fills $work/<W>/tree; the archive is packed once.

make_W1() {
  if [ "$small" = 1 ]; then
    cp -rL /usr/include/linux "$1"
  else
    cp -rL /usr/include/. "$1"
  fi
}

make_W2() {
  python3 - "$1" "$small" <<'EOF'
import os, random, sys
root, small = sys.argv[1], sys.argv[2] == "1"
rng = random.Random(2)
folders = [root] + [os.path.join(root, "d%02d" % d) for d in range(20)]
folders += [os.path.join(root, "d%02d" % d, "s%02d" % s) for d in range(20) for s in range(10)]
words = [b"alpha", b"beta", b"gamma", b"delta", b"kappa", b"omega", b"sigma", b"tau", b"\n"]
for f in folders:
    os.makedirs(f, exist_ok=True)
for n in range(1000 if small else 10000):
    size = rng.randrange(200, 4097)
    text = bytearray()
    while len(text) < size:
        text += rng.choice(words) + b" "
    with open(os.path.join(folders[n % len(folders)], "f%05d.txt" % n), "wb") as out:
        out.write(bytes(text[:size]))
EOF
}

make_W3a() {
  python3 - "$1/mixed.bin" "$small" <<'EOF'
import random, sys
path, small = sys.argv[1], sys.argv[2] == "1"
rng = random.Random(3)
words = [b"alpha", b"beta", b"gamma", b"delta", b"kappa", b"lambda", b"omega", b"sigma"]
mib = 1 << 20
with open(path, "wb") as out:
    for _ in range(4 if small else 128):
        text = bytearray()
        while len(text) < mib:
            text += rng.choice(words) + b" " + str(rng.randrange(100000)).encode() + b"\n"
        out.write(bytes(text[:mib]))
        out.write(rng.randbytes(mib))
EOF
}

make_W3b() {
  if [ "$small" = 1 ]; then count=16; else count=1024; fi
  head -c $((count * 1048576)) /dev/urandom >"$1/random.bin"
}

# The packer's options for a workload's archive.
pack_options() {
  case $1 in W3b) echo --store ;; *) echo --deflate ;; esac
}

prepare() {
  w=$1
  dir=$work/$w
  stamp=$dir/.made-$small
  if [ ! -f "$stamp" ]; then
    rm -rf "$dir"
    mkdir -p "$dir/tree"
    "make_$w" "$dir/tree"
    "$pack" create "$dir/archive.zip" $(pack_options "$w") --base "$dir/tree" "$dir/tree"
    touch "$stamp"
  fi
}

# ---- tools: extract_<tool> <archive> <folder>, list_<tool> <archive>.

extract_ours() { "$pack" extract "$1" "$2" --jobs 1; }
extract_ours4() { "$pack" extract "$1" "$2" --jobs 4; }
extract_unzip() { unzip -qq -o "$1" -d "$2"; }
extract_bsdtar() { mkdir -p "$2" && bsdtar -xf "$1" -C "$2"; }
extract_7z() { 7z x -y -bd -bso0 -bsp0 "-o$2" "$1"; }

list_ours() { "$pack" list "$1"; }
list_unzip() { unzip -l "$1"; }
list_bsdtar() { bsdtar -tvf "$1"; }
list_7z() { 7z l "$1"; }

# The workers a tool extracts with, for its memory bound.
workers_of() {
  case $1 in ours4) echo 4 ;; *) echo 1 ;; esac
}

# ---- timing

now() { date +%s%N; }

# Microseconds of one pinned run, its peak KiB into the memory file.  The
# output folder is removed before, and the disk given its writes, outside
# the time: no run pays for the previous one's files.
time_extract() { # tool archive out memfile
  rm -rf "$3"
  sync
  start=$(now)
  taskset -c $cpus /usr/bin/time -f %M -o "$4" sh -c ". '$work/tools.sh'; extract_$1 '$2' '$3'" >/dev/null 2>&1 ||
    { echo "peers.sh: extract_$1 failed on $2" >&2; exit 1; }
  end=$(now)
  echo $(( (end - start) / 1000 ))
}

# A listing is a few milliseconds: ten in a row are timed as one (µs each).
time_list() { # tool archive
  start=$(now)
  taskset -c $cpus sh -c ". '$work/tools.sh'; for i in 1 2 3 4 5 6 7 8 9 10; do list_$1 '$2'; done" >/dev/null 2>&1 ||
    { echo "peers.sh: list_$1 failed on $2" >&2; exit 1; }
  end=$(now)
  echo $(( (end - start) / 10000 ))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Runs `ours` and `peer` in turn, $runs pairs, after one warm-up of each;
# prints "<median ours µs> <median peer µs> <median ratio> <peak ours KiB> <peak peer KiB>".
pair() { # kind ours peer archive
  kind=$1 ours=$2 peer=$3 archive=$4
  : >"$work/pairs"
  for round in warm $(seq "$runs"); do
    if [ "$kind" = extract ]; then
      a=$(time_extract "$ours" "$archive" "$work/out-a" "$work/mem-a")
      b=$(time_extract "$peer" "$archive" "$work/out-b" "$work/mem-b")
      ma=$(tail -n 1 "$work/mem-a") mb=$(tail -n 1 "$work/mem-b")
    else
      a=$(time_list "$ours" "$archive")
      b=$(time_list "$peer" "$archive")
      ma=0 mb=0
    fi
    [ "$round" = warm ] || echo "$a $b $ma $mb" >>"$work/pairs"
  done
  ta=$(cut -d' ' -f1 "$work/pairs" | median)
  tb=$(cut -d' ' -f2 "$work/pairs" | median)
  ratio=$(awk '{ printf "%.4f\n", $1 / $2 }' "$work/pairs" | median)
  pa=$(cut -d' ' -f3 "$work/pairs" | sort -n | tail -n 1)
  pb=$(cut -d' ' -f4 "$work/pairs" | sort -n | tail -n 1)
  echo "$ta $tb $ratio $pa $pb"
}

# Prints one target line and counts it when missed.
target() { # label value op bound
  if awk -v v="$2" -v b="$4" -v op="$3" 'BEGIN { exit !((op == "<=") ? v <= b : v >= b) }'; then
    verdict=met
  else
    verdict=MISSED
    missed=$((missed + 1))
  fi
  printf '  %-58s %9s %s %-8s %s\n' "$1" "$2" "$3" "$4" "$verdict"
}

ms() { awk -v t="$1" 'BEGIN { printf "%.1f ms", t / 1000 }'; }

# ---- modes: mode_<name> <workload>

# Our extraction checked once against the tree, outside any timing.
verify_extract() { # tool workload
  rm -rf "$work/out-a"
  (. "$work/tools.sh"; "extract_$1" "$work/$2/archive.zip" "$work/out-a")
  diff -r "$work/$2/tree" "$work/out-a" >/dev/null ||
    { echo "peers.sh: $1 extracted $2 wrongly" >&2; exit 1; }
}

mode_extract() {
  w=$1
  archive=$work/$w/archive.zip
  archive_kib=$(( $(wc -c <"$archive") / 1024 ))
  for tool in ours ours4 $peers; do verify_extract "$tool" "$w"; done
  [ "$runs" -gt 0 ] || { echo "  extract $w: every tool gave the tree"; return; }
  best_peer="" best_time=0 best_ratio=0
  for peer in $peers; do
    set -- $(pair extract ours "$peer" "$archive")
    printf '  extract %-4s ours %10s  %-6s %10s  ratio %6s  peak ours %6s MiB, %s %s MiB\n' \
      "$w" "$(ms "$1")" "$peer" "$(ms "$2")" "$3" $(( $4 / 1024 )) "$peer" $(( $5 / 1024 ))
    if [ -z "$best_peer" ] || [ "$2" -lt "$best_time" ]; then
      best_peer=$peer best_time=$2 best_ratio=$3
    fi
    peak_ours=$4
  done
  target "$w extract, one job / fastest peer ($best_peer)" "$best_ratio" "<=" 0.8
  target "$w extract peak MiB, one job (64 + archive)" $((peak_ours / 1024)) "<=" \
    $(( 64 * $(workers_of ours) + archive_kib / 1024 ))
  set -- $(pair extract ours4 unzip "$archive")
  printf '  extract %-4s ours --jobs 4 %10s  unzip %10s  ratio %6s  peak ours %6s MiB\n' \
    "$w" "$(ms "$1")" "$(ms "$2")" "$3" $(( $4 / 1024 ))
  case $w in W1|W2) target "$w extract, --jobs 4 / unzip" "$3" "<=" 0.35 ;; esac
  target "$w extract peak MiB, --jobs 4 (4 x 64 + archive)" $(($4 / 1024)) "<=" \
    $(( 64 * $(workers_of ours4) + archive_kib / 1024 ))
}

mode_list() {
  w=$1
  archive=$work/$w/archive.zip
  if [ "$runs" -eq 0 ]; then
    for tool in ours $peers; do
      (. "$work/tools.sh"; "list_$tool" "$archive") >/dev/null || { echo "peers.sh: list_$tool failed on $w" >&2; exit 1; }
    done
    echo "  list $w: every tool listed it"
    return
  fi
  best_peer="" best_time=0 best_ratio=0
  for peer in $peers; do
    set -- $(pair list ours "$peer" "$archive")
    printf '  list    %-4s ours %10s  %-6s %10s  ratio %6s\n' "$w" "$(ms "$1")" "$peer" "$(ms "$2")" "$3"
    if [ -z "$best_peer" ] || [ "$2" -lt "$best_time" ]; then
      best_peer=$peer best_time=$2 best_ratio=$3
    fi
  done
  target "$w list / fastest peer ($best_peer)" "$best_ratio" "<=" 1.2
}

# The tool functions, for the pinned shells that run them.
{
  echo "pack='$pack'"
  sed -n '/^extract_ours()/,/^list_7z()/p' "$0"
} >"$work/tools.sh"

echo "pandrel-pack against $peers; pinned to processors $cpus; $runs pairs each; small=$small"
for w in $(echo "$workloads" | tr ',' ' '); do
  prepare "$w"
  echo "$w: $(find "$work/$w/tree" -type f | wc -l) files, $(du -sm "$work/$w/tree" | cut -f1) MiB;" \
    "archive $(( $(wc -c <"$work/$w/archive.zip") / 1048576 )) MiB"
  for m in $(echo "$modes" | tr ',' ' '); do
    "mode_$m" "$w"
  done
done
rm -rf "$work/out-a" "$work/out-b"
echo "$missed target(s) missed"
[ "$check" = 0 ] || [ "$missed" = 0 ]
