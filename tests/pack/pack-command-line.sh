#!/bin/sh
# pandrel-pack run as a user runs it: create, encrypt, list under the right
# and a wrong pass phrase, decrypt, extract; its archives read by Python's
# zipfile and Info-ZIP's unzip when they are installed; bad input answered
# with status 1 and one line naming the file.
#
#   pack-command-line.sh <pandrel-pack> <work folder>
set -u
pack=$1
work=$2
failures=0

. "$(dirname "$0")/expect.sh"

make_site

expect_status 0 "$pack" --help
for word in create encrypt decrypt list extract --passphrase-file --passphrase-env --table \
            --exclude --include; do
  grep -q -- "$word" out || fail "--help does not mention $word"
done
expect_status 2 "$pack"
expect_status 2 "$pack" frobnicate
expect_status 2 "$pack" create only.zip
expect_status 2 "$pack" encrypt a b
expect_status 2 "$pack" list a.zip --bogus

expect_status 0 "$pack" create site.zip --base site site
expect_status 0 "$pack" create again.zip --base site site
cmp -s site.zip again.zip || fail "the same files gave different archives"

# Workers: any number gives the same bytes; --best is no larger.
for jobs in 1 2 7; do
  expect_status 0 "$pack" create "jobs$jobs.zip" --jobs "$jobs" --base site site
  cmp -s site.zip "jobs$jobs.zip" || fail "--jobs $jobs gave other bytes than the default"
done
expect_status 0 "$pack" create best.zip --best --base site site
[ "$(wc -c <best.zip)" -le "$(wc -c <site.zip)" ] || fail "--best gave a larger archive"
# Usage errors: status 2, a line naming the fault, and no archive.
printf 'deflated index.txt index.txt\n' >site/table.txt
for args in "--jobs 0 site" "--jobs 257 site" "--jobs -1 site" "--jobs abc site" \
            "--jobs 1x site" "--jobs 0004 site" "site --jobs" "--store --best site" \
            "--store --deflate site" "--table site/table.txt --best" \
            "--table site/table.txt --jobs 2" "--exclude [ab site" "--include x\\ site" \
            "--table site/table.txt --exclude x" "site --exclude"; do
  # shellcheck disable=SC2086 # the arguments are meant to split
  expect_status 2 "$pack" create refused.zip $args
  [ -e refused.zip ] && fail "create refused.zip $args left an archive"
  option=${args#*--}; option=--${option%% *}
  grep -q -- "$option" "$work/err" || fail "create $args: the error does not name $option: $(cat "$work/err")"
done
expect_status 0 "$pack" create table.zip --table site/table.txt
expect_status 2 "$pack" create refused.zip --jobs "" site
rm -f site/table.txt

expect_status 0 "$pack" encrypt site.zip site.enc --passphrase-file right.txt
[ $(( $(wc -c <site.enc) % 8 )) -eq 0 ] || fail "site.enc is not whole 8-byte blocks"
cmp -s site.zip site.enc && fail "encrypt left the bytes as they were"

expect_status 0 "$pack" list site.zip
cp out plain-listing.txt
grep -q '  dir  .*  docs/$' out || fail "list lacks the folder member: $(cat out)"
grep -q '  file .*  docs/guide.txt$' out || fail "list lacks docs/guide.txt: $(cat out)"
expect_status 0 "$pack" list site.enc --passphrase-file right.txt
cmp -s out plain-listing.txt || fail "the deciphered listing differs from the plain one"
PACK_PHRASE='right phrase' expect_status 0 "$pack" list site.enc --passphrase-env PACK_PHRASE
cmp -s out plain-listing.txt || fail "the pass phrase from the environment gave another listing"
expect_error "site.enc: not an archive under this pass phrase" \
  "$pack" list site.enc --passphrase-file wrong.txt
[ -s out ] && fail "a wrong pass phrase still listed something"

expect_status 0 "$pack" decrypt site.enc back.zip --passphrase-file right.txt
cmp -s back.zip site.zip || fail "decrypt did not give the archive back"

expect_status 0 "$pack" extract site.enc unpacked --passphrase-file right.txt
cmp -s unpacked/index.txt site/index.txt || fail "extract: index.txt differs"
cmp -s unpacked/docs/guide.txt site/docs/guide.txt || fail "extract: docs/guide.txt differs"

expect_error "missing.zip: No such file or directory" "$pack" list missing.zip
expect_error "right.txt: not an archive" "$pack" list right.txt
expect_error "nope.txt: No such file or directory" "$pack" list site.enc --passphrase-file nope.txt
expect_error "lies outside the base folder" "$pack" create out.zip --base site/docs site/index.txt
expect_error "missing: No such file or directory" "$pack" create out.zip --base site site/missing
# The archive's path as given, not the name it is written under.
expect_error "pandrel-pack: no/such/out.zip: No such file or directory" \
  "$pack" create no/such/out.zip --base site site
grep -q partial err && fail "the error names the temporary file: $(cat err)"

# The archive inside the folder it packs: never packed into the next one.
expect_status 0 "$pack" create site/self.zip --base site site
expect_status 0 "$pack" create site/self.zip --base site site
expect_status 0 "$pack" list site/self.zip
grep -q 'self.zip' out && fail "create packed its own archive: $(cat out)"
rm site/self.zip

# Links: a link to a folder packs what the folder holds; a link back to a
# folder above, and one that points nowhere, are refused.
mkdir -p elsewhere links && printf 'linked\n' >elsewhere/a.txt && ln -s ../elsewhere links/to-folder
expect_status 0 "$pack" create links.zip --base links links
expect_status 0 "$pack" list links.zip
grep -q '  file .*  to-folder/a.txt$' out || fail "a link to a folder lost its files: $(cat out)"
ln -s .. elsewhere/up
expect_error "(a cycle of links)" "$pack" create out.zip --base links links
rm elsewhere/up && ln -s nowhere links/gone
expect_error "links/gone: No such file or directory" "$pack" create out.zip --base links links
rm links/gone

# Names in any language: written as UTF-8, listed and extracted as stored.
cafe=$(printf 'caf\303\251.txt')
japanese=$(printf '\346\227\245\346\234\254\350\252\236')
file=$(printf '\343\203\225\343\202\241\343\202\244\343\203\253.txt')
mkdir -p "names/$japanese" && printf 'un caf\303\251\n' >"names/$cafe" &&
  printf 'hello\n' >"names/$japanese/$file"
expect_status 0 "$pack" create names.zip --base names names
expect_status 0 "$pack" list names.zip
grep -qF "  $cafe" out || fail "list lacks $cafe: $(cat out)"
grep -qF "  $japanese/$file" out || fail "list lacks $japanese/$file: $(cat out)"
expect_status 0 "$pack" extract names.zip names-out
cmp -s "names-out/$cafe" "names/$cafe" || fail "extract: $cafe differs"
cmp -s "names-out/$japanese/$file" "names/$japanese/$file" || fail "extract: $japanese/$file differs"
latin1=$(printf 'caf\351.txt')
printf 'x' >"names/$latin1"
expect_error "is not valid UTF-8 at byte 4" "$pack" create out.zip --base names names
rm "names/$latin1"

# Unportable names: every one is listed, with the way to leave them out.
printf 'x' >"names/a:b.txt" && printf 'x' >"names/$japanese/c:d.txt"
expect_status 1 "$pack" create out.zip --base names names
[ "$(wc -l <err)" -eq 3 ] || fail "two refused names are not three lines: $(cat err)"
for text in "2 names cannot be member names (leave them out with --exclude PATTERN):" \
            "names/a:b.txt: the member name \"a:b.txt\" holds ':'" \
            "names/$japanese/c:d.txt: the member name \"$japanese/c:d.txt\" holds ':'"; do
  grep -qF -- "$text" err || fail "the refusal lacks '$text': $(cat err)"
done
[ -e out.zip ] && fail "a refused create left out.zip"
expect_status 0 "$pack" create out.zip --exclude '*:*' --base names names
expect_status 0 "$pack" list out.zip
grep -qF -e ' a:b.txt' -e 'c:d.txt' out && fail "--exclude '*:*' kept a name with ':': $(cat out)"
grep -qF "  $cafe" out || fail "--exclude '*:*' lost $cafe: $(cat out)"
rm -f out.zip "names/a:b.txt" "names/$japanese/c:d.txt"

# --exclude and --include: globs on the member name.  Each line: the
# options (not expanded by the shell), then the members that stay.
mkdir -p globs/docs/sub globs/build && for member in a.txt b.md docs/c.txt docs/sub/d.txt \
  docs/e.tmp build/f.o; do printf '%s\n' "$member" >"globs/$member"; done
set -f
while IFS='|' read -r options stays; do
  # shellcheck disable=SC2086 # the options are meant to split
  expect_status 0 "$pack" create globs.zip $options --base globs globs
  got=$("$pack" list globs.zip | awk '{ print $NF }' | tr '\n' ' ')
  [ "$got" = "$stays" ] || fail "create $options kept '$got', not '$stays'"
done <<'TABLE'
--exclude *.tmp --exclude build|a.txt b.md docs/ docs/c.txt docs/sub/ docs/sub/d.txt 
--exclude docs/*|a.txt b.md build/ build/f.o docs/ 
--exclude docs/**.txt --exclude *.o|a.txt b.md build/ docs/ docs/e.tmp docs/sub/ 
--exclude ?.*|build/ docs/ docs/sub/ 
--exclude [ab].*|build/ build/f.o docs/ docs/c.txt docs/e.tmp docs/sub/ docs/sub/d.txt 
--include *.txt|a.txt docs/ docs/c.txt docs/sub/ docs/sub/d.txt 
--include docs/sub --include *.md|b.md docs/ docs/sub/ docs/sub/d.txt 
--include *.txt --exclude sub/|a.txt docs/ docs/c.txt 
TABLE
set +f

if command -v python3 >/dev/null 2>&1; then
  python3 -m zipfile -t site.zip >/dev/null 2>&1 || fail "python3 -m zipfile -t site.zip"
  python3 -m zipfile -l site.zip >zipfile-listing.txt 2>&1 || fail "python3 -m zipfile -l"
  grep -q 'docs/guide.txt' zipfile-listing.txt || fail "zipfile lists no docs/guide.txt"
  python3 -m zipfile -t back.zip >/dev/null 2>&1 || fail "python3 -m zipfile -t back.zip"
  # zipfile takes a name as UTF-8 only when bit 11 says so (else as CP437).
  python3 - names.zip "$cafe" "$japanese/$file" <<'PYTHON' || fail "zipfile reads other names"
import os, sys, zipfile
want = [os.fsdecode(os.fsencode(name)) for name in sys.argv[2:]]
names = [i.filename for i in zipfile.ZipFile(sys.argv[1]).infolist() if not i.is_dir()]
sys.exit(0 if sorted(names) == sorted(want) else "zipfile lists %r" % names)
PYTHON
else
  echo "python3 not installed: zipfile checks skipped"
fi
if command -v unzip >/dev/null 2>&1; then
  unzip -t site.zip >/dev/null 2>&1 || fail "unzip -t site.zip"
  unzip -q site.zip -d by-unzip && cmp -s by-unzip/docs/guide.txt site/docs/guide.txt ||
    fail "unzip did not give docs/guide.txt back"
  unzip -q names.zip -d names-by-unzip && cmp -s "names-by-unzip/$japanese/$file" \
    "names/$japanese/$file" || fail "unzip did not give $japanese/$file back"
else
  echo "unzip not installed: Info-ZIP checks skipped"
fi

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "pandrel-pack: all command-line checks passed"
