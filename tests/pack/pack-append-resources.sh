#!/bin/sh
# pack-append-resources.sh <pandrel-pack> <probe> <section> <work folder>
#
# append-resources on a linked program as a build runs it, and as it must
# fail: the probe (AppendProbe.cpp) finds nothing until its section is
# appended, then both files byte for byte, also once stripped and when
# started through the dynamic loader; appending a second time, a missing
# file, a file that is not a program and a wrong section's name are
# refused, and leave the program as it was (or removed, with
# --remove-on-failure).
set -u
pack=$1
probe=$2
section=$3
work=$4
failures=0
. "$(dirname "$0")/expect.sh"
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

# An empty file, and one whose length is no multiple of the alignment.
: >first.bin
head -c 100003 /dev/urandom >second.bin
cp "$probe" program
expect_status 3 ./program first.bin second.bin

expect_status 0 "$pack" append-resources program "$section" first.bin second.bin
expect_status 0 ./program first.bin second.bin
# Started by naming the dynamic loader, the process's own file is the
# loader's: the program's is found through the address of its table.
loader=$(readelf -l program 2>/dev/null | sed -n 's/.*interpreter: \(.*\)]$/\1/p')
if [ -n "$loader" ] && [ -x "$loader" ]; then
  expect_status 0 "$loader" ./program first.bin second.bin
fi
if command -v strip >/dev/null; then
  cp program stripped && strip stripped
  expect_status 0 ./stripped first.bin second.bin
fi
# The tables of another program (or of another build of this one) are not
# this table's: a section of another count is ignored.
cp "$probe" other
expect_status 0 "$pack" append-resources other "$section" second.bin
expect_status 3 ./other first.bin second.bin

# A 32-bit ELF file (an object, where no 32-bit C library is installed to
# link a program): the section's header, its entry and the file, 32 +
# 100,003 bytes, at a page's offset, with a readable file around them.
if printf 'int f(void) { return 1; }\n' >small.c && cc -m32 -c small.c -o small32.o 2>/dev/null; then
  expect_status 0 "$pack" append-resources small32.o "$section" second.bin
  readelf -S -W small32.o >sections.txt 2>&1 || fail "readelf does not read the 32-bit file: $(cat sections.txt)"
  grep -q "$section *PROGBITS *00000000 [0-9a-f]*000 0186c3 " sections.txt ||
    fail "the 32-bit file's section is not as written: $(grep pandrel sections.txt)"
fi

# Refusals: each leaves the program's bytes unchanged.
cp program before
expect_error "already holds the section $section" \
  "$pack" append-resources program "$section" first.bin second.bin
cmp -s before program || fail "a refused second append changed the program"
cp "$probe" fresh && cp fresh before
expect_error "no-such.bin" "$pack" append-resources fresh "$section" first.bin no-such.bin
cmp -s before fresh || fail "a failed append did not cut the program back"
expect_status 3 ./fresh first.bin second.bin
expect_error "not a little-endian ELF program" \
  "$pack" append-resources second.bin "$section" first.bin
expect_status 2 "$pack" append-resources fresh .data first.bin
cmp -s before fresh || fail "a wrong section's name changed the program"
expect_error "(the program is removed)" \
  "$pack" append-resources fresh "$section" --remove-on-failure first.bin no-such.bin
[ ! -e fresh ] || fail "--remove-on-failure left the program"

[ "$failures" -eq 0 ] || exit 1
echo "append-resources: every case as expected"
