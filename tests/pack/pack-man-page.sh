#!/bin/sh
# The manual page as man shows it: no warning from man or troff, every
# section there, the member table and the examples set as written, and
# every option that --help names described.
#
#   pack-man-page.sh <pandrel-pack> <pandrel-pack.1> <work folder>
set -u
pack=$1
page=$2
work=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$work" && mkdir -p "$work" || exit 1
command -v man >/dev/null 2>&1 || { echo "FAIL: man is not installed (package man-db)"; exit 1; }
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$work/page.txt" 2>"$work/warnings.txt" ||
  fail "man --warnings exited with $?"
[ -s "$work/warnings.txt" ] && fail "man --warnings: $(cat "$work/warnings.txt")"

for section in NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS PATTERNS "MEMBER TABLE" \
               "EXIT STATUS" EXAMPLES "SEE ALSO"; do
  grep -qx "$section" "$work/page.txt" || fail "the page has no section $section"
done
# Lines that must come out as they are in the source, spaces and all.
while IFS= read -r line; do
  grep -qxF "              $line" "$work/page.txt" || fail "the page does not show: $line"
done <<'LINES'
dir      -          docs/
stored   a.txt      docs/a.txt
deflated a.txt      docs/b.txt
pandrel-pack create site.zip --base site site
pandrel-pack create out/src.zip --exclude .git --exclude '*.o' .
pandrel-pack extract site.sealed unpacked --passphrase-file phrase.txt
LINES

"$pack" --help >"$work/help.txt" || fail "--help exited with $?"
for option in $(grep -o -- '--[a-z][a-z-]*' "$work/help.txt" | sort -u); do
  grep -qF -- "$option" "$work/page.txt" || fail "the page does not describe $option"
done

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "pandrel-pack.1: no warnings, every section and option"
