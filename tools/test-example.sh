#!/bin/sh
# Builds the example consumer examples/embed-folder the ways a user would,
# natively and for Windows: against an installed prefix of this tree's
# build (find_package), with this source tree added to its build
# (add_subdirectory), and with the sources fetched from a clone of this
# repository (FetchContent).  Runs each build (the Windows ones under Wine)
# and checks its output, and that a wrong pass phrase is reported as such.
# Builds examples/pkg-config with one compiler command whose flags come from
# pkg-config, against each prefix; and checks the CMake functions from
# another project's subdirectory, for Windows.
#
# Needs the native and windows presets built (tools/test.sh builds them),
# and a committed tree: FetchContent gets the last commit.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
work=$root/build/example
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-6}
rm -rf "$work"
mkdir -p "$work"
. "$root/tools/example-lib.sh"
example_setup
runner=""

cmake --install build/native --prefix "$work/native-prefix" >/dev/null
cmake --install build/windows --prefix "$work/windows-prefix" >/dev/null
toolchain=$root/cmake/mingw-i686.cmake
git clone --quiet --no-hardlinks "$root" "$work/pandrel-clone"
fetch="-DPANDREL_GIT_REPOSITORY=$work/pandrel-clone -DPANDREL_GIT_TAG=$(git rev-parse HEAD)"

build native-find-package -DCMAKE_PREFIX_PATH="$work/native-prefix"
check native-find-package "$work/native-find-package/embed_folder"
build native-add-subdirectory -DPANDREL_SOURCE_DIR="$root"
check native-add-subdirectory "$work/native-add-subdirectory/embed_folder"
# shellcheck disable=SC2086
build native-fetch-content $fetch
check native-fetch-content "$work/native-fetch-content/embed_folder"
pkg_config_check native-pkg-config c++ "$work/native-prefix/lib/pkgconfig" \
  "$work/native-prefix/bin/pandrel-pack"

# Windows: the library from the windows prefix, the packer from the native one.
build windows-find-package -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DPandrel_DIR="$work/windows-prefix/lib/cmake/Pandrel" \
  -DPANDREL_PACK_EXECUTABLE="$work/native-prefix/bin/pandrel-pack"
build windows-add-subdirectory -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPANDREL_SOURCE_DIR="$root"
# A fetched tree has no build/debian-sources: the Windows build is told
# where libdeflate's source package is, as a user's build would be.
tarball=$(ls "$root"/build/debian-sources/libdeflate_*.orig.tar.* | tail -n 1)
# shellcheck disable=SC2086
build windows-fetch-content -DCMAKE_TOOLCHAIN_FILE="$toolchain" $fetch \
  -DPANDREL_LIBDEFLATE_TARBALL="$tarball"
wine_run=$root/build/windows/wine-run
"$wine_run" --setup
trap '"$wine_run" --cleanup' EXIT
check windows-find-package "$wine_run" "$work/windows-find-package/embed_folder.exe"
check windows-add-subdirectory "$wine_run" "$work/windows-add-subdirectory/embed_folder.exe"
check windows-fetch-content "$wine_run" "$work/windows-fetch-content/embed_folder.exe"
runner=$wine_run
pkg_config_check windows-pkg-config i686-w64-mingw32-g++-posix \
  "$work/windows-prefix/lib/pkgconfig:/usr/i686-w64-mingw32/lib/pkgconfig" \
  "$work/native-prefix/bin/pandrel-pack"
runner=""

# The CMake functions called from a subdirectory for a target of another one,
# for Windows (the native build's tests do it natively): the program checks
# its own resources.  The packer reads the sealed archive's pass phrase from
# the environment while the build runs, and the program reads it again.
EMBED_ANYWHERE_PHRASE="the consumer's pass phrase"
export EMBED_ANYWHERE_PHRASE
cmake -S "$root/tests/cmake/embed-anywhere" -B "$work/windows-embed-anywhere" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPANDREL_SOURCE_DIR="$root" \
  -DPANDREL_PACK_EXECUTABLE="$work/native-prefix/bin/pandrel-pack" >"$work/embed-anywhere.log"
cmake --build "$work/windows-embed-anywhere" -j "$jobs" >>"$work/embed-anywhere.log" 2>&1 ||
  { cat "$work/embed-anywhere.log"; exit 1; }
"$wine_run" "$work/windows-embed-anywhere/embed_anywhere.exe" ||
  { echo "FAIL: the Windows program's resources embedded from a subdirectory are wrong"; exit 1; }
echo "CMake functions from a subdirectory, Windows: ok"
