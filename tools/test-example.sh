#!/bin/sh
# Builds the example consumer examples/embed-folder the two ways a user
# would, natively and for Windows: against an installed prefix of this
# tree's build (find_package), and with this source tree added to its build
# (add_subdirectory).  Runs each build (the Windows ones under Wine) and
# checks its output, and that a wrong pass phrase is reported as such; and
# the CMake functions from another project's subdirectory, for Windows.
#
# Needs the native and windows presets built (tools/test.sh builds them).
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
work=$root/build/example
example=$root/examples/embed-folder
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-6}
rm -rf "$work"
mkdir -p "$work"

# The pass phrase goes to CMake in an initial-cache file, not on a command line.
phrase="a pass phrase for the example"
printf 'set(EMBED_FOLDER_PASSPHRASE "%s" CACHE STRING "")\n' "$phrase" >"$work/phrase.cmake"

# check <name> <program runner...>: runs the program, compares its output.
check() {
  name=$1; shift
  EMBED_FOLDER_PASSPHRASE="$phrase" "$@" >"$work/$name.out" 2>&1 ||
    { echo "FAIL: $name exited with $?"; cat "$work/$name.out"; exit 1; }
  tr -d '\r' <"$work/$name.out" >"$work/$name.txt"
  if ! cmp -s "$work/$name.txt" "$example/expected-output.txt"; then
    echo "FAIL: $name printed other lines:"; diff "$example/expected-output.txt" "$work/$name.txt"
    exit 1
  fi
  if EMBED_FOLDER_PASSPHRASE="not it" "$@" >"$work/$name.wrong" 2>&1; then
    echo "FAIL: $name accepted a wrong pass phrase"; exit 1
  fi
  grep -q "NOTES: wrong pass phrase or altered" "$work/$name.wrong" ||
    { echo "FAIL: $name: a wrong pass phrase gave:"; cat "$work/$name.wrong"; exit 1; }
  echo "example $name: ok"
}

# build <name> <cmake arguments...>
build() {
  name=$1; shift
  cmake -S "$example" -B "$work/$name" -C "$work/phrase.cmake" "$@" >"$work/$name.configure.log" ||
    { cat "$work/$name.configure.log"; exit 1; }
  cmake --build "$work/$name" -j "$jobs" >"$work/$name.build.log" 2>&1 ||
    { cat "$work/$name.build.log"; exit 1; }
  if grep -qF "$phrase" "$work/$name.build.log"; then
    echo "FAIL: $name: the pass phrase is in the build log"; exit 1
  fi
}

cmake --install build/native --prefix "$work/native-prefix" >/dev/null
cmake --install build/windows --prefix "$work/windows-prefix" >/dev/null
toolchain=$root/cmake/mingw-i686.cmake

build native-find-package -DCMAKE_PREFIX_PATH="$work/native-prefix"
check native-find-package "$work/native-find-package/embed_folder"
build native-add-subdirectory -DPANDREL_SOURCE_DIR="$root"
check native-add-subdirectory "$work/native-add-subdirectory/embed_folder"

# Windows: the library from the windows prefix, the packer from the native one.
build windows-find-package -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DPandrel_DIR="$work/windows-prefix/lib/cmake/Pandrel" \
  -DPANDREL_PACK_EXECUTABLE="$work/native-prefix/bin/pandrel-pack"
build windows-add-subdirectory -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPANDREL_SOURCE_DIR="$root"
wine_run=$root/build/windows/wine-run
"$wine_run" --setup
trap '"$wine_run" --cleanup' EXIT
check windows-find-package "$wine_run" "$work/windows-find-package/embed_folder.exe"
check windows-add-subdirectory "$wine_run" "$work/windows-add-subdirectory/embed_folder.exe"

# The CMake functions called from a subdirectory for a target of another one,
# for Windows (the native build's tests do it natively): the program checks
# its own resources.
cmake -S "$root/tests/cmake/embed-anywhere" -B "$work/windows-embed-anywhere" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPANDREL_SOURCE_DIR="$root" \
  -DPANDREL_PACK_EXECUTABLE="$work/native-prefix/bin/pandrel-pack" >"$work/embed-anywhere.log"
cmake --build "$work/windows-embed-anywhere" -j "$jobs" >>"$work/embed-anywhere.log" 2>&1 ||
  { cat "$work/embed-anywhere.log"; exit 1; }
"$wine_run" "$work/windows-embed-anywhere/embed_anywhere.exe" ||
  { echo "FAIL: the Windows program's resources embedded from a subdirectory are wrong"; exit 1; }
echo "CMake functions from a subdirectory, Windows: ok"
