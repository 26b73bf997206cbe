# The checks the packer's command-line tests share.  The caller sets $work
# (a scratch folder) and failures=0, and reads $failures at the end.

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect_status <status> <command...>: runs it, output in $work/out and $work/err.
expect_status() {
  want=$1; shift
  "$@" >"$work/out" 2>"$work/err"
  got=$?
  [ "$got" -eq "$want" ] || fail "$* gave status $got, not $want: $(cat "$work/err")"
}

# expect_error <text> <command...>: status 1 and one stderr line holding the text.
expect_error() {
  text=$1; shift
  expect_status 1 "$@"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$*: not one line on stderr: $(cat "$work/err")"
  grep -qF -- "$text" "$work/err" || fail "$*: stderr lacks '$text': $(cat "$work/err")"
}

# make_site: $work made afresh and entered, holding site/ (a text with CRLF
# lines and docs/guide.txt) and the pass phrase files right.txt and
# wrong.txt.
make_site() {
  rm -rf "$work" && mkdir -p "$work/site/docs" || exit 1
  cd "$work" || exit 1
  printf 'Line one.\r\nLine two.\r\n' >site/index.txt
  printf 'read me\n' >site/docs/guide.txt
  printf 'right phrase\n' >right.txt
  printf 'wrong phrase\n' >wrong.txt
}
