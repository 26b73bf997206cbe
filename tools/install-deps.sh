#!/bin/sh
# Installs what the build and the tests need on Debian, skipping what is
# already there.  Needs root (or sudo).
set -e
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

packages="cmake ninja-build g++ clang libclang-rt-14-dev zlib1g-dev libgtest-dev googletest libbenchmark-dev
  g++-mingw-w64-i686 libz-mingw-w64-dev wine wine32:i386 xvfb imagemagick xdotool
  g++-mingw-w64-x86-64 wine64 git
  libzip-dev libarchive-dev libssl-dev libtomcrypt-dev libdeflate-dev pkg-config gcovr
  libarchive-tools p7zip-full
  zip unzip python3 python3-cryptography doxygen man-db"

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
fi

# The Windows builds compile libdeflate from Debian's source package, kept
# in build/debian-sources, outside git, where CMake looks for it.
sh tools/fetch-debian-sources.sh build/debian-sources
