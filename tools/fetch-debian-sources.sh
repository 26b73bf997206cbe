#!/bin/sh
# Fetches Debian's source package of libdeflate, the version of the
# installed libdeflate-dev, into a folder (default build/debian-sources of
# this tree), unless it is there already: the Windows builds compile it,
# since Debian ships no mingw build.  apt-get source checks the files
# against the signed index.  When apt has no source entries, they are added
# first (tools/add-deb-src.sh, which needs root or sudo).  Run by
# tools/install-deps.sh, and by a Windows build's configure when the
# package is missing.
#
#   sh tools/fetch-debian-sources.sh [<folder>]
set -e
here=$(cd "$(dirname "$0")" && pwd)
sources=${1:-$here/../build/debian-sources}
version=$(dpkg-query -W -f='${source:Version}' libdeflate-dev 2>/dev/null) ||
  { echo "fetch-debian-sources: libdeflate-dev is not installed (tools/install-deps.sh)" >&2; exit 1; }
upstream=${version%-*}
upstream=${upstream#*:}
if ls "$sources/libdeflate_$upstream.orig.tar."* >/dev/null 2>&1; then
  exit 0
fi
sh "$here/add-deb-src.sh"
mkdir -p "$sources"
cd "$sources"
apt-get source -qq --download-only "libdeflate=$version"
