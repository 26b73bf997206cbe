#!/bin/sh
# consumer-test.sh <pandrel source> <consumer source> <work folder> <cmake>
#
# Configures, builds and runs the consumer project (it checks its own
# resources and exits 0 when they are right), then configures it again with
# a resource script that names a missing file, which must stop with a
# message that names the file, and with a SEALED archive that has no pass
# phrase, which must stop too.
set -u
pandrel=$1
consumer=$2
work=$3
cmake=$4
rm -rf "$work" && mkdir -p "$work" || exit 1

"$cmake" -S "$consumer" -B "$work/good" -DPANDREL_SOURCE_DIR="$pandrel" >"$work/good.log" 2>&1 ||
  { cat "$work/good.log"; echo "FAIL: the consumer does not configure"; exit 1; }
"$cmake" --build "$work/good" -j 4 >>"$work/good.log" 2>&1 ||
  { cat "$work/good.log"; echo "FAIL: the consumer does not build"; exit 1; }
"$work/good/embed_anywhere" || { echo "FAIL: the consumer's resources are wrong"; exit 1; }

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
echo "the CMake functions work from another project"
