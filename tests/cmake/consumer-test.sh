#!/bin/sh
# consumer-test.sh <pandrel source> <consumer source> <work folder> <cmake>
#
# Configures, builds and runs the consumer project (it checks its own
# resources and exits 0 when they are right), then configures it again with
# a resource script that names a missing file, which must stop with a
# message that names the file, with a SEALED archive that has no pass
# phrase, and with pass phrases that would protect nothing, which must stop
# too.  Its archive sealed with DETERMINISTIC is the same in a second clean
# build.
set -u
pandrel=$1
consumer=$2
work=$3
cmake=$4
rm -rf "$work" && mkdir -p "$work" || exit 1
# The sealed archive's pass phrase, read by the packer at build time and by
# the program at run time.
EMBED_ANYWHERE_PHRASE="the consumer's pass phrase"
export EMBED_ANYWHERE_PHRASE

for build in good again; do
  "$cmake" -S "$consumer" -B "$work/$build" -DPANDREL_SOURCE_DIR="$pandrel" >"$work/$build.log" 2>&1 ||
    { cat "$work/$build.log"; echo "FAIL: the consumer does not configure"; exit 1; }
  "$cmake" --build "$work/$build" -j 4 >>"$work/$build.log" 2>&1 ||
    { cat "$work/$build.log"; echo "FAIL: the consumer does not build"; exit 1; }
  "$work/$build/embed_anywhere" || { echo "FAIL: the consumer's resources are wrong"; exit 1; }
done
sealed=resources/pandrel_archives/embed_anywhere/SEALEDNOTES.sealed
cmp "$work/good/$sealed" "$work/again/$sealed" ||
  { echo "FAIL: two clean builds sealed SEALEDNOTES differently"; exit 1; }
grep -q "the consumer's pass phrase" "$work/good/CMakeCache.txt" &&
  { echo "FAIL: the environment's pass phrase is in CMakeCache.txt"; exit 1; }

if "$cmake" -S "$consumer" -B "$work/missing" -DPANDREL_SOURCE_DIR="$pandrel" \
    -DEMBED_MISSING=ON >"$work/missing.log" 2>&1; then
  echo "FAIL: a script naming a missing file configured"; exit 1
fi
grep -q '"no-such-file.bin" not found' "$work/missing.log" ||
  { cat "$work/missing.log"; echo "FAIL: the error does not name the missing file"; exit 1; }

# SEALED needs a pass phrase to seal under.
if "$cmake" -S "$consumer" -B "$work/unkeyed" -DPANDREL_SOURCE_DIR="$pandrel" \
    -DEMBED_SEALED_WITHOUT_PASSPHRASE=ON >"$work/unkeyed.log" 2>&1; then
  echo "FAIL: a SEALED archive without a pass phrase configured"; exit 1
fi
grep -q 'SEALED needs' "$work/unkeyed.log" ||
  { cat "$work/unkeyed.log"; echo "FAIL: the error does not say SEALED needs a pass phrase"; exit 1; }
# refused <case> <text> [cmake arguments]: the configuration stops, saying so.
refused() {
  case=$1 text=$2; shift 2
  if "$cmake" -S "$consumer" -B "$work/refused-$case" -DPANDREL_SOURCE_DIR="$pandrel" \
      -DEMBED_REFUSED="$case" "$@" >"$work/refused-$case.log" 2>&1; then
    echo "FAIL: the configuration $case did not stop"; exit 1
  fi
  # CMake wraps a message at its own width, which depends on the paths in
  # it: the text is looked for with the lines joined.
  tr -s ' \n' '  ' <"$work/refused-$case.log" | grep -qF "$text" ||
    { cat "$work/refused-$case.log"; echo "FAIL: $case: the error does not say $text"; exit 1; }
}
printf '\n' >"$work/empty-phrase.txt"
printf 'a\000b' >"$work/nul-phrase.txt"
refused variable "the pass phrase is empty"
refused file "the pass phrase is empty" -DEMBED_PHRASE_FILE="$work/empty-phrase.txt"
refused xtea "holds a NUL byte" -DEMBED_PHRASE_FILE="$work/nul-phrase.txt"
refused unsealed "DETERMINISTIC goes with SEALED"
refused both "PASSPHRASE_ENV and PASSPHRASE_VARIABLE"
EMBED_ANYWHERE_PHRASE= refused environment "the pass phrase is empty"
echo "the CMake functions work from another project"
