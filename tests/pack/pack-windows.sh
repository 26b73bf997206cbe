#!/bin/sh
# The Windows pandrel-pack.exe under Wine, against the build machine's
# packer: --version, the same archive bytes for the same files, a
# round trip through encrypt and list, a wrong pass phrase refused,
# extract giving the files back (mapped, from standard input, on workers),
# names in any language packed, listed, extracted and reported through the
# wide calls, and seal and decrypt replacing an output that exists (their
# own input).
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
# Over a piece: text deflated in pieces, noise stored by its first piece.
seq 1 400000 >site/big.txt
head -c 3145728 /dev/urandom >site/noise.bin

version=$(win --version | tr -d '\r')
case "$version" in
  "pandrel-pack (Pandrel) "[0-9]*) ;;
  *) fail "--version printed '$version'" ;;
esac
[ "$version" = "$("$host" --version)" ] || fail "--version differs from the host packer's"

win create win.zip --base site site || fail "create"
"$host" create host.zip --base site site || fail "host create"
cmp -s win.zip host.zip || fail "the Windows packer wrote other bytes than the host packer"
win create - --base site site >win-piped.zip || fail "create -"
"$host" create - --base site site >host-piped.zip || fail "host create -"
cmp -s win-piped.zip host-piped.zip || fail "create - on Windows wrote other bytes than the host packer"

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
for file in index.txt docs/guide.txt docs/long.txt big.txt noise.bin; do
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

# Names in any language, through the wide calls: the same archive as the
# host packer's, listed and extracted as stored, under an archive and a
# folder whose own names are not ASCII either.
cafe=$(printf 'caf\303\251.txt')
japanese=$(printf '\346\227\245\346\234\254\350\252\236')
file=$(printf '\343\203\225\343\202\241\343\202\244\343\203\253.txt')
mkdir -p "names/$japanese" && printf 'un caf\303\251\n' >"names/$cafe" &&
  printf 'hello\n' >"names/$japanese/$file"
archive=$(printf '\303\251t\303\251.zip')
win create "$archive" --base names names || fail "create $archive"
"$host" create host-names.zip --base names names || fail "host create of names"
cmp -s "$archive" host-names.zip || fail "the Windows packer wrote other bytes for the names"
win list "$archive" | tr -d '\r' >win-names.txt || fail "list $archive"
"$host" list host-names.zip >host-names.txt
cmp -s win-names.txt host-names.txt || { fail "listings of names differ"; diff host-names.txt win-names.txt; }
grep -qF "  $japanese/$file" win-names.txt || fail "list lacks $japanese/$file: $(cat win-names.txt)"
target=$(printf 'sorti\303\251')
win extract "$archive" "$target" || fail "extract into $target"
for name in "$cafe" "$japanese/$file"; do
  cmp -s "names/$name" "$target/$name" || fail "extract: $name differs"
done
# Into a folder whose name the ANSI code page cannot hold: the engine takes
# its base folder through the wide calls.
far=$(printf '\346\227\245-out')
win extract "$archive" "$far" || fail "extract into $far"
for name in "$cafe" "$japanese/$file"; do
  cmp -s "names/$name" "$far/$name" || fail "extract into $far: $name differs"
done
# A message names the file as it is, in UTF-8 on a pipe.
win create out.zip --base names "names/missing-$cafe" >missing.out 2>missing.err &&
  fail "a missing input was packed"
cat missing.out missing.err | grep -qF "missing-$cafe: No such file or directory" ||
  fail "missing input: $(cat missing.out missing.err)"
# A pass phrase from the environment that is not ASCII gives the key it
# gives on Linux.
PACK_PHRASE=$(printf 'caf\303\251 \346\227\245') win encrypt win.zip win-env.enc \
  --passphrase-env PACK_PHRASE || fail "encrypt with the pass phrase from the environment"
PACK_PHRASE=$(printf 'caf\303\251 \346\227\245') "$host" encrypt win.zip host-env.enc \
  --passphrase-env PACK_PHRASE || fail "host encrypt with the pass phrase from the environment"
cmp -s win-env.enc host-env.enc || fail "a pass phrase from the environment gave another key"
# Left out: the archive itself, and what --exclude names.
win create "names/$archive" --exclude "$japanese" --base names names || fail "create into names"
win list "names/$archive" | tr -d '\r' >self.txt || fail "list names/$archive"
win create "names/$archive" --exclude "$japanese" --base names names || fail "create into names again"
win list "names/$archive" | tr -d '\r' >self-again.txt || fail "list names/$archive again"
cmp -s self.txt self-again.txt || fail "the second run packed the first one's archive: $(cat self-again.txt)"
grep -qF "$japanese" self.txt && fail "--exclude $japanese kept it: $(cat self.txt)"
grep -qF "  $cafe" self.txt || fail "--exclude lost $cafe: $(cat self.txt)"
# The output renamed over an existing file, here the input itself; the
# sealed bytes deterministic, so the host packer's are the same.
cp win.zip again.zip
win seal again.zip again.zip --deterministic --passphrase-file right.txt --iterations 10000 ||
  fail "seal over its own input"
"$host" seal host.zip host.sealed --deterministic --passphrase-file right.txt --iterations 10000
cmp -s again.zip host.sealed || fail "the Windows packer sealed otherwise, or not over its input"
win decrypt win.enc win.enc --passphrase-file right.txt || fail "decrypt over its own input"
cmp -s win.enc host.zip || fail "decrypt over its own input did not give the archive"
ls | grep -q partial && fail "a partial file was left: $(ls | grep partial)"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "pandrel-pack.exe: same archives as the host packer"
