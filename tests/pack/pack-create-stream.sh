#!/bin/sh
# pandrel-pack create over files larger than a piece: a text deflated in
# pieces into one stream, noise stored by its first piece, a text between
# a piece and the bound of a whole file deflated whole, the same bytes
# with one worker and four, and the archive written to standard output
# through a pipe (data descriptors); each archive read by our own list and
# extract, Python's zipfile and Info-ZIP's unzip when they are installed.
#
#   pack-create-stream.sh <pandrel-pack> <work folder>
set -u
pack=$1
work=$2
failures=0

. "$(dirname "$0")/expect.sh"

make_site
# About 5.9 MB of text, 5 MiB of noise: five pieces each and more, past
# the 4 MiB of a whole file; 1.9 MB of text deflated whole.
seq 1 800000 >site/big.txt
head -c 5242880 /dev/urandom >site/noise.bin
seq 1 280000 >site/mid.txt

expect_status 0 "$pack" create one.zip --jobs 1 --base site site
expect_status 0 "$pack" create four.zip --jobs 4 --base site site
cmp -s one.zip four.zip || fail "--jobs 1 and --jobs 4 gave other bytes"
"$pack" create - --jobs 4 --base site site | cat >piped.zip || fail "create - into a pipe"
"$pack" create - --table site/docs/../table.txt >/dev/null 2>&1 && fail "a missing table was taken"
printf 'deflated index.txt index.txt\n' >site/table.txt
"$pack" create - --table site/table.txt | cat >table-piped.zip || fail "create - --table"
expect_status 0 "$pack" create table.zip --table site/table.txt
cmp -s table.zip table-piped.zip || fail "create - --table gave other bytes than into a file"
rm site/table.txt
expect_error "site/missing: No such file or directory" "$pack" create - --base site site/missing

for archive in four.zip piped.zip; do
  rm -rf "out-$archive"
  expect_status 0 "$pack" extract "$archive" "out-$archive"
  for file in big.txt noise.bin mid.txt index.txt docs/guide.txt; do
    cmp -s "site/$file" "out-$archive/$file" || fail "$archive: extract gave another $file"
  done
done

if command -v python3 >/dev/null 2>&1; then
  for archive in four.zip piped.zip; do
    python3 -m zipfile -t "$archive" >/dev/null 2>&1 || fail "python3 -m zipfile -t $archive"
  done
  # Methods: the texts deflated, the noise stored; piped, sizes after the
  # data of a file in pieces, never of a file made whole.
  python3 - four.zip piped.zip <<'PYTHON' || fail "zipfile sees other methods or flags"
import sys, zipfile
for path, descriptors in zip(sys.argv[1:], (False, True)):
    info = {i.filename: i for i in zipfile.ZipFile(path).infolist()}
    assert info["big.txt"].compress_type == zipfile.ZIP_DEFLATED, path
    assert info["noise.bin"].compress_type == zipfile.ZIP_STORED, path
    assert info["noise.bin"].compress_size == info["noise.bin"].file_size, path
    for name in ("big.txt", "noise.bin"):
        assert bool(info[name].flag_bits & 8) == descriptors, (path, name)
    assert info["mid.txt"].compress_type == zipfile.ZIP_DEFLATED, path
    for name in ("index.txt", "mid.txt"):
        assert not info[name].flag_bits & 8, (path, name)
PYTHON
else
  echo "python3 not installed: zipfile checks skipped"
fi
if command -v unzip >/dev/null 2>&1; then
  for archive in four.zip piped.zip; do
    unzip -t "$archive" >/dev/null 2>&1 || fail "unzip -t $archive"
    rm -rf "unzip-$archive" && unzip -q "$archive" -d "unzip-$archive" &&
      cmp -s site/big.txt "unzip-$archive/big.txt" || fail "unzip did not give big.txt back from $archive"
  done
else
  echo "unzip not installed: Info-ZIP checks skipped"
fi

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "pandrel-pack: all streamed create checks passed"
