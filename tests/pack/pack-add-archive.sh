#!/bin/sh
# pandrel_add_archive in a cross build whose packer is pandrel-pack.exe under
# Wine: a folder holding names in any language is packed at build time and
# embedded whole, the same bytes as the build machine's packer makes.
#
#   pack-add-archive.sh <wine-run> <pandrel-pack.exe> <host pandrel-pack>
#                       <source tree> <toolchain file> <work folder>
set -u
wine_run=$1
exe=$2
host=$3
source=$4
toolchain=$5
work=$6
failures=0

. "$(dirname "$0")/expect.sh"

make_site
cafe=$(printf 'caf\303\251.txt')
japanese=$(printf '\346\227\245\346\234\254\350\252\236')
file=$(printf '\343\203\225\343\202\241\343\202\244\343\203\253.txt')
mkdir -p "names/$japanese" && printf 'un caf\303\251\n' >"names/$cafe" &&
  printf 'hello\n' >"names/$japanese/$file"

cmake -S "$source/tests/pack/add-archive" -B project -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DPANDREL_SOURCE_DIR="$source" -DNAMES_DIR="$work/names" \
  "-DPANDREL_PACK_EXECUTABLE=$wine_run;$exe" >configure.log 2>&1 ||
  { cat configure.log; fail "configure"; }
cmake --build project >build.log 2>&1 || { cat build.log; fail "build"; }
grep -rqF --include=build.make "$exe" project || fail "the build did not pack with $exe"

"$wine_run" project/show_archive.exe >embedded.zip || fail "show_archive.exe"
"$host" create expected.zip --base names names || fail "host create"
cmp -s embedded.zip expected.zip || fail "the embedded archive differs from the host packer's"
"$host" list embedded.zip >listing.txt || fail "list embedded.zip"
for name in "$cafe" "$japanese/" "$japanese/$file"; do
  grep -qF "  $name" listing.txt || fail "the embedded archive lacks $name: $(cat listing.txt)"
done

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "pandrel_add_archive with pandrel-pack.exe: names in any language embedded"
