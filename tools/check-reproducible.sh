#!/bin/sh
# Builds the shipped program and its package twice, in two folders of
# different names and at different times, and compares the SHA-256 of the
# two program files and of the two packages, and of the sealed resource the
# program carries (sealed with DETERMINISTIC).  Only the program and the
# package are built (no tests).  For the sdk preset: the SDK packages, the
# Linux tarball and the two Windows zips compared (the .deb is made by
# dpkg's rules, and left out).
#
# Usage: sh tools/check-reproducible.sh [--reuse] [configure preset...]
# (default: windows-release).  The builds are made from clean in
# build/reproducible/<preset>-*.  With --reuse the preset's own tree
# (build/<preset>, as its workflow left it) is the first build and only one
# more is made: for CI, where that tree was itself built from clean.
set -e
cd "$(dirname "$0")/.."
reuse=no
if [ "$1" = "--reuse" ]; then
  reuse=yes
  shift
fi
presets="${*:-windows-release}"
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

# Builds preset $1 in folder $2 from nothing.
build_once() {
  rm -rf "$2"
  cmake --preset "$1" -B "$2" -DPANDREL_BUILD_TESTS=OFF >/dev/null
  case "$1" in
    sdk*)
      cmake --build "$2" -j "$jobs" >/dev/null
      (cd "$2" && cpack -G TGZ >/dev/null) ;;
    *)
      cmake --build "$2" --target PandrelPt3 -j "$jobs" >/dev/null
      (cd "$2" && cpack >/dev/null) ;;
  esac
}

# The files compared for preset $1.
compared() {
  case "$1" in
    sdk*) echo "packages/*.tar.gz packages/*-win32.zip packages/*-win64.zip" ;;
    *) echo "app/pandrel_archives/PandrelPt3/IDU_SEALED.sealed app/PandrelPt3.exe packages/*.zip" ;;
  esac
}

hash_of() { sha256sum "$1" | cut -d' ' -f1; }

status=0
for preset in $presets; do
  if [ "$reuse" = yes ]; then
    first="build/$preset"
  else
    first="build/reproducible/$preset-a"
    build_once "$preset" "$first"
    sleep 1  # so that no clock reading can come out the same
  fi
  second="build/reproducible/$preset-second-build"
  build_once "$preset" "$second"
  for file in $(compared "$preset"); do
    one=$(ls "$first"/$file)
    two=$(ls "$second"/$file)
    if [ "$(hash_of "$one")" = "$(hash_of "$two")" ]; then
      echo "$preset: same bytes: $(hash_of "$one")  ${one#"$first"/}"
    else
      echo "$preset: differ: $one $(hash_of "$one")" >&2
      echo "$preset: differ: $two $(hash_of "$two")" >&2
      cmp -l "$one" "$two" | head -n 10 >&2 || true
      status=1
    fi
  done
done
exit $status
