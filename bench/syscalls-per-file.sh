#!/bin/sh
# Counts the system calls `pandrel-pack extract` makes for each file of a
# tree of many small files: 10,000 files of 200 B to 4 KB in 221 folders
# (made from a fixed seed), packed once, then extracted into an empty folder
# under `strace -c -f`.  Prints strace's table and the calls per file.
#   bench/syscalls-per-file.sh <pandrel-pack> [scratch folder]
set -e
pack=$1
scratch=${2:-${TMPDIR:-/tmp}/pandrel-syscalls}
[ -x "$pack" ] || { echo "usage: $0 <pandrel-pack> [scratch folder]" >&2; exit 2; }
rm -rf "$scratch" && mkdir -p "$scratch/tree"
python3 - "$scratch/tree" <<'PY'
import os, random, sys
root = sys.argv[1]
rng = random.Random(26)
# 13 top folders of 16 each: 13 + 208 = 221 folders.
folders = []
for top in range(13):
    folders.append(os.path.join(root, "d%02d" % top))
    for sub in range(16):
        folders.append(os.path.join(root, "d%02d" % top, "e%02d" % sub))
for folder in folders:
    os.makedirs(folder, exist_ok=True)
words = [bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9)))
         for _ in range(500)]
for i in range(10000):
    size = rng.randint(200, 4096)
    text = b" ".join(rng.choice(words) for _ in range(size // 4))[:size]
    with open(os.path.join(folders[i % len(folders)], "f%05d.txt" % i), "wb") as f:
        f.write(text.ljust(size, b"."))
PY
"$pack" create "$scratch/tree.zip" --base "$scratch/tree" "$scratch/tree" >/dev/null
mkdir "$scratch/out"
strace -c -f -o "$scratch/strace.txt" "$pack" extract "$scratch/tree.zip" "$scratch/out" >/dev/null
cat "$scratch/strace.txt"
files=$(find "$scratch/out" -type f | wc -l)
calls=$(awk '$NF == "total" { print $(NF-2) }' "$scratch/strace.txt")
echo "files: $files  calls: $calls  per file: $(echo "scale=2; $calls / $files" | bc)"
rm -rf "$scratch"
