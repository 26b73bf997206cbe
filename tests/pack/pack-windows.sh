#!/bin/sh
# The Windows pandrel-pack.exe under Wine, against the build machine's
# packer: --version, the same archive bytes for the same files, a
# round trip through encrypt and list, a wrong pass phrase refused,
# extract giving the files back (mapped, from standard input, on workers).
#
#   pack-windows.sh <wine-run> <pandrel-pack.exe> <host pandrel-pack> <work folder>
set -u
wine_run=$1
exe=$2
host=$3
work=$4
failures=0
win() { "$wine_run" "$exe" "$@"; }

. "$(dirname "$0")/expect.sh"

make_site
head -c 70000 /dev/zero | tr '\0' 'z' >site/docs/long.txt

version=$(win --version | tr -d '\r')
case "$version" in
  "pandrel-pack (Pandrel) "[0-9]*) ;;
  *) fail "--version printed '$version'" ;;
esac
[ "$version" = "$("$host" --version)" ] || fail "--version differs from the host packer's"

win create win.zip --base site site || fail "create"
"$host" create host.zip --base site site || fail "host create"
cmp -s win.zip host.zip || fail "the Windows packer wrote other bytes than the host packer"

win encrypt win.zip win.enc --passphrase-file right.txt || fail "encrypt"
"$host" encrypt host.zip host.enc --passphrase-file right.txt || fail "host encrypt"
cmp -s win.enc host.enc || fail "the Windows packer enciphered otherwise"

win list win.enc --passphrase-file right.txt | tr -d '\r' >win-list.txt || fail "list"
"$host" list host.zip >host-list.txt
cmp -s win-list.txt host-list.txt || { fail "listings differ"; diff host-list.txt win-list.txt; }
if win list win.enc --passphrase-file wrong.txt >wrong.out 2>wrong.err; then
  fail "a wrong pass phrase was listed"
fi
# The runner gives the program's stderr on its stdout.
cat wrong.out wrong.err | grep -q "win.enc: not an archive under this pass phrase" ||
  fail "wrong pass phrase: $(cat wrong.out wrong.err)"

win extract win.enc unpacked --passphrase-file right.txt || fail "extract"
for file in index.txt docs/guide.txt docs/long.txt; do
  cmp -s "site/$file" "unpacked/$file" || fail "extract: $file differs"
done

win list - <win.zip | tr -d '\r' >win-stdin.txt || fail "list -"
cmp -s win-stdin.txt host-list.txt || fail "list - differs from the host's list"
win extract win.zip workers --jobs 3 || fail "extract --jobs 3"
cat win.zip | win extract - piped || fail "extract - from a pipe"
for file in index.txt docs/guide.txt docs/long.txt; do
  cmp -s "site/$file" "workers/$file" || fail "extract --jobs 3: $file differs"
  cmp -s "site/$file" "piped/$file" || fail "extract -: $file differs"
done

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "pandrel-pack.exe: same archives as the host packer"
