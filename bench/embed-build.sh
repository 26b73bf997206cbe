#!/bin/sh
# embed-build.sh [<bytes>]
#
# What embedding a file of <bytes> (default 1 GiB, of noise) costs a build:
# natively, each step the CMake functions add (writing the resource table,
# compiling it, where the assembler copies the file in, and linking a
# program that finds the resource and checks its size), and for Windows
# windres compiling the same one-line script.  Each step's wall time and
# peak memory come from /usr/bin/time.  The file is made in a scratch
# folder under the system's temporary folder, removed at the end.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bytes=${1:-1073741824}
cxx=${CXX:-c++}
work=$(mktemp -d "${TMPDIR:-/tmp}/pandrel-embed-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

head -c "$bytes" /dev/urandom >"$work/big.bin"
printf 'BIG BINARY "big.bin"\n' >"$work/big.rc"
cat >"$work/table.cmake" <<END
include("$root/cmake/ResourceTable.cmake")
_pandrel_write_resource_table("$work/big.rc" "$work/big.bin" "$work/table.cpp")
END
cat >"$work/main.cpp" <<'END'
#include "platform/linux/WinResource.h"
int main() {
  HRSRC found = FindResourceA(nullptr, "BIG", "BINARY");
  return found != nullptr && SizeofResource(nullptr, found) == BYTES ? 0 : 1;
}
END
# Not timed: the Linux layer's lookup and the program's own source.
"$cxx" -O2 -I"$root" -c "$root/platform/linux/WinResource.cpp" -o "$work/WinResource.o"
"$cxx" -O2 -I"$root" -DBYTES="${bytes}u" -c "$work/main.cpp" -o "$work/main.o"

step() {
  label=$1
  shift
  /usr/bin/time -f "$label	%e s	%M KiB peak" "$@"
}
echo "embedding $bytes bytes"
step "native: table written" cmake -P "$work/table.cmake"
step "native: table compiled" "$cxx" -O2 -I"$root" -c "$work/table.cpp" -o "$work/table.o"
step "native: program linked" "$cxx" "$work/main.o" "$work/table.o" "$work/WinResource.o" -o "$work/program"
"$work/program" || { echo "the program does not find the resource whole"; exit 1; }
echo "generated table: $(wc -c <"$work/table.cpp") bytes"
rm -f "$work/table.o" "$work/program"
if command -v i686-w64-mingw32-windres >/dev/null; then
  step "windres: script compiled" i686-w64-mingw32-windres -I "$work" "$work/big.rc" -O coff -o "$work/big.res"
fi
