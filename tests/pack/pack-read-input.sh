#!/bin/sh
# list and extract as a user runs them on what they read: "-" for standard
# input (a file given as input, and a pipe), an enciphered archive through
# a pipe, --jobs giving the tree of one job, and failed members reported one
# line each, in member order, with the others written.
#
#   pack-read-input.sh <pandrel-pack> <work folder>
set -u
pack=$1
work=$2
failures=0

. "$(dirname "$0")/expect.sh"

make_site
i=0
while [ $i -lt 30 ]; do
  mkdir -p "site/many/$((i % 4))"
  printf 'file %s\n' "$i" >"site/many/$((i % 4))/$i.txt"
  i=$((i + 1))
done
expect_status 0 "$pack" create site.zip --base site site
expect_status 0 "$pack" list site.zip
cp out listed.txt

# Standard input, as a file and through a pipe, lists what the file lists.
expect_status 0 "$pack" list - <site.zip
cmp -s out listed.txt || fail "list - from a file differs from list site.zip"
cat site.zip | "$pack" list - >out 2>err || fail "list - from a pipe failed: $(cat err)"
cmp -s out listed.txt || fail "list - from a pipe differs from list site.zip"
cat site.zip | "$pack" extract - piped >out 2>err || fail "extract - from a pipe failed: $(cat err)"
diff -r site piped >/dev/null || fail "extract - from a pipe gave another tree"
expect_status 0 "$pack" extract - redirected <site.zip
diff -r site redirected >/dev/null || fail "extract - from a file gave another tree"
expect_status 0 "$pack" encrypt site.zip site.enc --passphrase-file right.txt
cat site.enc | "$pack" list - --passphrase-file right.txt >out 2>err ||
  fail "list - of an enciphered archive failed: $(cat err)"
cmp -s out listed.txt || fail "list - of an enciphered archive differs"
: | "$pack" list - >out 2>err && fail "an empty standard input was listed"
grep -qF "pandrel-pack: standard input: not an archive" err || fail "empty standard input: $(cat err)"

# Any number of workers writes the same tree; a bad count is a usage error.
for jobs in 1 3 16; do
  expect_status 0 "$pack" extract site.zip "jobs$jobs" --jobs "$jobs"
  diff -r site "jobs$jobs" >/dev/null || fail "extract --jobs $jobs gave another tree"
done
for jobs in 0 257 x; do
  expect_status 2 "$pack" extract site.zip never --jobs "$jobs"
  grep -qF -- "--jobs takes a whole number from 1 to 256" err || fail "--jobs $jobs: $(cat err)"
done
[ ! -e never ] || fail "a refused --jobs made the folder"

# Two members in the way (a folder where each file goes): one line for
# each, in member order, status 1, and the other members written.
mkdir -p blocked/index.txt blocked/many/2/10.txt
expect_status 1 "$pack" extract site.zip blocked --jobs 4
[ "$(wc -l <err)" -eq 2 ] || fail "two members in the way: not two lines: $(cat err)"
head -n 1 err | grep -qF 'member "index.txt": cannot be created there' || fail "first line: $(cat err)"
tail -n 1 err | grep -qF 'member "many/2/10.txt": cannot be created there' || fail "last line: $(cat err)"
cmp -s site/many/3/7.txt blocked/many/3/7.txt || fail "the other members were not written"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "read input: all checks passed"
