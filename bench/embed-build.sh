#!/bin/sh
# embed-build.sh [<bytes>] [--pack <pandrel-pack>]
#
# What embedding a file of <bytes> (default 1 GiB, of noise) costs a build:
# natively, each step the CMake functions add for an executable (writing the
# resource table, compiling it, linking a program that finds the resource
# and checks its size, and appending the bytes to the linked program), the
# same through the assembler (.incbin, what a library's table does), and
# for Windows windres compiling the same one-line script.  Each step's wall
# time and peak memory come from /usr/bin/time.  The file is made in a
# scratch folder under the system's temporary folder, removed at the end.
# The packer defaults to the native build's.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bytes=1073741824
pack=$root/build/native/host-bin/pandrel-pack
while [ $# -gt 0 ]; do
  case $1 in
    --pack) pack=$2; shift 2 ;;
    *) bytes=$1; shift ;;
  esac
done
[ -x "$pack" ] || { echo "no packer at $pack (build the native preset, or give --pack)"; exit 2; }
cxx=${CXX:-c++}
work=$(mktemp -d "${TMPDIR:-/tmp}/pandrel-embed-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

head -c "$bytes" /dev/urandom >"$work/big.bin"
printf 'BIG BINARY "big.bin"\n' >"$work/big.rc"
section=.pandrel.res.0123456789abcdef
cat >"$work/table.cmake" <<END
include("$root/cmake/ResourceTable.cmake")
_pandrel_write_resource_table("$work/big.rc" "$work/big.bin" "$work/appended.cpp" "$section")
_pandrel_write_resource_table("$work/big.rc" "$work/big.bin" "$work/incbin.cpp")
END
cat >"$work/main.cpp" <<'END'
#include "platform/linux/WinResource.h"
int main() {
  HRSRC found = FindResourceA(nullptr, "BIG", "BINARY");
  return found != nullptr && SizeofResource(nullptr, found) == BYTES ? 0 : 1;
}
END
# Not timed: the Linux layer's lookup and the program's own source.
for source in WinResource WinAppendedSection; do
  "$cxx" -O2 -I"$root" -c "$root/platform/linux/$source.cpp" -o "$work/$source.o"
done
"$cxx" -O2 -I"$root" -DBYTES="${bytes}u" -c "$work/main.cpp" -o "$work/main.o"
layer="$work/WinResource.o $work/WinAppendedSection.o"

step() {
  label=$1
  shift
  /usr/bin/time -f "$label	%e s	%M KiB peak" "$@"
}
check() {
  "$work/program" || { echo "the program does not find the resource whole"; exit 1; }
  rm -f "$work/program"
}
echo "embedding $bytes bytes"
step "tables written (both kinds)" cmake -P "$work/table.cmake"
echo "generated tables: $(wc -c <"$work/appended.cpp") and $(wc -c <"$work/incbin.cpp") bytes"
step "appended: table compiled" "$cxx" -O2 -I"$root" -c "$work/appended.cpp" -o "$work/table.o"
# shellcheck disable=SC2086
step "appended: program linked" "$cxx" "$work/main.o" "$work/table.o" $layer -o "$work/program"
step "appended: bytes appended" "$pack" append-resources "$work/program" "$section" "$work/big.bin"
check
step "incbin: table compiled" "$cxx" -O2 -I"$root" -c "$work/incbin.cpp" -o "$work/table.o"
# shellcheck disable=SC2086
step "incbin: program linked" "$cxx" "$work/main.o" "$work/table.o" $layer -o "$work/program"
check
rm -f "$work/table.o"
if command -v i686-w64-mingw32-windres >/dev/null; then
  step "windres: script compiled" i686-w64-mingw32-windres -I "$work" "$work/big.rc" -O coff -o "$work/big.res"
fi
