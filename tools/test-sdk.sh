#!/bin/sh
# Unpacks each SDK package as a developer would and builds the example
# programs against it: the Linux tarball and the .deb (extracted with
# dpkg-deb -x into a scratch root) natively; the Windows zips with the
# mingw compiler, their programs run under Wine, packing with the
# pandrel-pack.exe the SDK itself ships (under Wine too), a native packer
# of another version on the PATH notwithstanding; and once more from the
# zip's own toolchain file with the Linux SDK's packer on the PATH, which
# must be the one that packs.  Each package
# must also hold the manual page, the API reference and the pkg-config
# file, and its packer must say its version.
#
#   sh tools/test-sdk.sh <packages folder> <version> <work folder>
set -e
packages=$1
version=$2
work=$3
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
packages=$(cd "$packages" && pwd)
. "$root/tools/example-lib.sh"
example_setup
runner=""

# A Wine prefix of the test's own (64-bit, which runs 32-bit programs too),
# and a runner that CMake can call as CMAKE_CROSSCOMPILING_EMULATOR.
export WINEPREFIX="$work/wineprefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
wine_run=$work/wine-run
printf '#!/bin/sh\nexec wine "$@"\n' >"$wine_run"
chmod +x "$wine_run"

# contents <name> <prefix> <packer...>: what every SDK holds.
contents() {
  name=$1; prefix=$2; shift 2
  for file in include/pandrel/embedded/EmbeddedZip.h include/pandrel/zipreader/ZipArchive.h \
      lib/cmake/Pandrel/PandrelConfig.cmake lib/pkgconfig/pandrel.pc \
      share/man/man1/pandrel-pack.1 share/doc/Pandrel/api/index.html \
      share/doc/Pandrel/api/classCEmbeddedZip.html share/doc/Pandrel/LICENSE; do
    [ -f "$prefix/$file" ] || { echo "FAIL: $name lacks $file"; exit 1; }
  done
  # Headers in a folder of the project's own name, nothing else in include/
  # (for the .deb: nothing of ours in /usr/include outside pandrel/).
  others=$(ls -A "$prefix/include" | grep -vx pandrel || true)
  [ -z "$others" ] || { echo "FAIL: $name installs include/$others outside include/pandrel"; exit 1; }
  ls "$prefix"/lib/libpandrel_embedded.a "$prefix"/lib/libpandrel_zipreader.a >/dev/null ||
    { echo "FAIL: $name lacks the static libraries"; exit 1; }
  said=$("$@" --version | tr -d '\r')
  [ "$said" = "pandrel-pack (Pandrel) $version" ] ||
    { echo "FAIL: $name: its packer says '$said'"; exit 1; }
  echo "$name: contents ok"
}

# Linux tarball: unpacks into a folder of its own, which is the prefix.
tarball=$packages/Pandrel-SDK-$version-Linux-x86_64.tar.gz
tar -xzf "$tarball" -C "$work"
prefix=$work/Pandrel-SDK-$version-Linux-x86_64
linux_prefix=$prefix
contents tarball "$prefix" "$prefix/bin/pandrel-pack"
build tarball -DCMAKE_PREFIX_PATH="$prefix"
check tarball "$work/tarball/embed_folder"
pkg_config_check tarball-pkg-config c++ "$prefix/lib/pkgconfig" "$prefix/bin/pandrel-pack"

# The .deb: its dependencies declared, its files under usr/.
deb=$packages/pandrel-dev_${version}_amd64.deb
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in *zlib1g-dev*) ;; *) echo "FAIL: the .deb depends on '$depends'"; exit 1 ;; esac
[ "$(dpkg-deb -f "$deb" Package)" = pandrel-dev ] || { echo "FAIL: the .deb is not pandrel-dev"; exit 1; }
dpkg-deb -x "$deb" "$work/deb-root"
prefix=$work/deb-root/usr
contents deb "$prefix" "$prefix/bin/pandrel-pack"
build deb -DCMAKE_PREFIX_PATH="$prefix"
check deb "$work/deb/embed_folder"
pkg_config_check deb-pkg-config c++ "$prefix/lib/pkgconfig" "$prefix/bin/pandrel-pack"

# The Windows zips: the SDK's own pandrel-pack.exe packs, under Wine.
old_packer=$work/old-packer
mkdir -p "$old_packer"
printf '#!/bin/sh\necho "pandrel-pack (Pandrel) 0.0.1"\n' >"$old_packer/pandrel-pack"
chmod +x "$old_packer/pandrel-pack"
wineboot -i >/dev/null 2>&1 || true
for arch in win32 win64; do
  case $arch in
    win32) triple=i686-w64-mingw32 ;;
    win64) triple=x86_64-w64-mingw32 ;;
  esac
  name=Pandrel-SDK-$version-$arch
  unzip -q "$packages/$name.zip" -d "$work"
  prefix=$work/$name
  contents "$arch" "$prefix" "$wine_run" "$prefix/bin/pandrel-pack.exe"
  cmake -DOBJDUMP="$triple-objdump" -DPROGRAM="$prefix/bin/pandrel-pack.exe" \
    -P "$root/tests/app/CheckProgram.cmake" >"$work/$arch.imports.log" 2>&1 ||
    { echo "FAIL: $arch: pandrel-pack.exe imports more than system DLLs"; exit 1; }
  # A native packer of another version on the PATH is passed over for the
  # SDK's own, under Wine.
  (PATH="$old_packer:$PATH"; export PATH
   build "$arch" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-${triple%%-*}.cmake" \
     -DPandrel_DIR="$prefix/lib/cmake/Pandrel" -DCMAKE_CROSSCOMPILING_EMULATOR="$wine_run")
  grep -rqF --include=build.make "$prefix/bin/pandrel-pack.exe" "$work/$arch" ||
    { echo "FAIL: $arch: the build did not pack with the SDK's pandrel-pack.exe"; exit 1; }
  check "$arch" "$wine_run" "$work/$arch/embed_folder.exe"
  # From the SDK alone (its own toolchain file), with the Linux SDK's packer
  # on the PATH: that one packs, not the Windows one under Wine.
  (PATH="$linux_prefix/bin:$PATH"; export PATH
   build "$arch-native-packer" \
     -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Pandrel/mingw-${triple%%-*}.cmake" \
     -DPandrel_DIR="$prefix/lib/cmake/Pandrel" -DCMAKE_CROSSCOMPILING_EMULATOR="$wine_run")
  if grep -rqF --include=build.make "pandrel-pack.exe" "$work/$arch-native-packer" ||
     ! grep -rqF --include=build.make "$linux_prefix/bin/pandrel-pack" "$work/$arch-native-packer"; then
    echo "FAIL: $arch: a native pandrel-pack on the PATH was not the one that packed"; exit 1
  fi
  check "$arch-native-packer" "$wine_run" "$work/$arch-native-packer/embed_folder.exe"
  runner=$wine_run
  pkg_config_check "$arch-pkg-config" "$triple-g++-posix" \
    "$prefix/lib/pkgconfig:/usr/$triple/lib/pkgconfig" "$wine_run" "$prefix/bin/pandrel-pack.exe"
  runner=""
done
wineserver -k >/dev/null 2>&1 || true
echo "SDK packages: all unpacked, built against and run"
