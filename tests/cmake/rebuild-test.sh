#!/bin/sh
# rebuild-test.sh <pandrel source> <consumer source> <work folder> <cmake> <generator> [<large bytes>]
#
# Builds the embed-rebuild project with the generator, and checks that the
# embedded folder's listing follows a file added, a file removed, a file
# renamed (its time kept) and an empty folder added, with nothing but a
# build.  With <large bytes>, it
# also builds and runs the large file's reader, and checks that the
# generated resource tables stay small: the bytes come in through the
# assembler, not through a source.
set -u
pandrel=$1
consumer=$2
work=$3
cmake=$4
generator=$5
large=${6:-}
rm -rf "$work" && mkdir -p "$work/folder/sub" || exit 1
log=$work/build.log
fail() { cat "$log"; echo "FAIL: $*"; exit 1; }

echo one >"$work/folder/one.txt"
echo two >"$work/folder/sub/two.txt"
set -- -DFOLDER="$work/folder"
[ -n "$large" ] && set -- "$@" -DLARGE_BYTES="$large"
"$cmake" -S "$consumer" -B "$work/build" -G "$generator" -DPANDREL_SOURCE_DIR="$pandrel" "$@" \
  >"$log" 2>&1 || fail "the project does not configure"

# Builds, runs the lister, and compares its lines with the arguments.
expect() {
  "$cmake" --build "$work/build" -j 4 >>"$log" 2>&1 || fail "the build failed"
  "$work/build/list_folder" >"$work/listing" || fail "the lister failed"
  printf '%s\n' "$@" >"$work/expected"
  cmp -s "$work/listing" "$work/expected" || {
    diff "$work/expected" "$work/listing"; fail "the listing after $step is not as expected"; }
}

step="the first build"
expect one.txt sub/ sub/two.txt
step="adding a file"
echo three >"$work/folder/three.txt"
expect one.txt sub/ sub/two.txt three.txt
step="removing a file"
rm "$work/folder/one.txt"
expect sub/ sub/two.txt three.txt
step="renaming a file"
mv "$work/folder/sub/two.txt" "$work/folder/sub/deux.txt"
expect sub/ sub/deux.txt three.txt
step="adding an empty folder"
mkdir "$work/folder/empty"
expect empty/ sub/ sub/deux.txt three.txt
step="a build with no change"
expect empty/ sub/ sub/deux.txt three.txt

if [ -n "$large" ]; then
  "$work/build/read_large" || fail "the large file does not read back"
  # Every resource table this project generated is a few hundred bytes a
  # resource, whatever the size of the file.
  tables=$(find "$work/build" -maxdepth 1 -name '*.cpp' | wc -l)
  [ "$tables" -ge 3 ] || fail "only $tables resource tables found"
  big=$(find "$work/build" -maxdepth 1 -name '*.cpp' -size +4k)
  [ -z "$big" ] || fail "generated sources above 4 KiB: $big"
fi
echo "the embedded folder follows its files ($generator)"
