#!/bin/sh
# A fresh clone without libdeflate's source package: the Windows configure
# stops and says how to get it (the fetch turned off, so the test needs no
# network); once the package is where tools/install-deps.sh puts it, the
# same tree configures, so nothing missing was kept in its cache.
#
#   sh tests/docs/fresh-clone.sh <repository> <libdeflate tarball> <work folder>
set -e
repository=$1; tarball=$2; work=$3
rm -rf "$work"
git clone --quiet --no-hardlinks "$repository" "$work/clone"
cd "$work/clone"
if cmake --preset windows -DPANDREL_LIBDEFLATE_FETCH=OFF >"$work/first.log" 2>&1; then
  echo "FAIL: configured without libdeflate's source package"; exit 1
fi
grep -q "tools/install-deps.sh" "$work/first.log" ||
  { echo "FAIL: the first configure did not say what to run:"; cat "$work/first.log"; exit 1; }
mkdir -p build/debian-sources
cp "$tarball" build/debian-sources/
cmake --preset windows >"$work/second.log" 2>&1 ||
  { echo "FAIL: the package in place, the tree still does not configure:"; cat "$work/second.log"; exit 1; }
grep -q "^PANDREL_LIBDEFLATE_TARBALL:FILEPATH=$" build/windows/CMakeCache.txt ||
  { echo "FAIL: the tarball's path was cached"; exit 1; }
echo "a fresh clone configures once the source package is there"
