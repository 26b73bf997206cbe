#!/bin/sh
# pandrel-pack's seal and unseal run as a user runs them, and list and
# extract on a sealed archive; the sealed bytes read back by an independent
# reader of docs/sealed-format.md (Python's hashlib and the cryptography
# package) when it is installed; bad input answered with one line.
#
#   pack-seal.sh <pandrel-pack> <work folder>
set -u
pack=$1
work=$2
failures=0

. "$(dirname "$0")/expect.sh"

make_site
: >empty.bin

expect_status 0 "$pack" --help
for word in seal unseal --iterations; do
  grep -q -- "$word" out || fail "--help does not mention $word"
done
expect_status 2 "$pack" seal only-one --passphrase-file right.txt
expect_status 2 "$pack" seal a b
expect_status 2 "$pack" seal a b --passphrase-file right.txt --passphrase-env X
for count in 9999 10000001 -1 ten 12x ""; do
  expect_status 2 "$pack" seal right.txt x --passphrase-file right.txt --iterations "$count"
done

expect_status 0 "$pack" create site.zip --base site site
expect_status 0 "$pack" seal site.zip site.sealed --passphrase-file right.txt --iterations 10000
expect_status 0 "$pack" seal site.zip again.sealed --passphrase-file right.txt --iterations 10000
cmp -s site.sealed again.sealed && fail "two seals of the same bytes are equal (salt or nonce reused)"
[ "$(head -c 8 site.sealed)" = "PANDSEAL" ] || fail "site.sealed does not start with the magic"
[ $(wc -c <site.sealed) -eq $(( $(wc -c <site.zip) + 64 )) ] ||
  fail "site.sealed is not the archive plus 64 bytes"

expect_status 0 "$pack" unseal site.sealed back.zip --passphrase-file right.txt
cmp -s back.zip site.zip || fail "unseal did not give the archive back"
PACK_PHRASE='right phrase' expect_status 0 "$pack" unseal site.sealed env.zip --passphrase-env PACK_PHRASE
cmp -s env.zip site.zip || fail "the pass phrase from the environment gave other bytes"
expect_error "site.sealed: wrong pass phrase or altered" \
  "$pack" unseal site.sealed bad.zip --passphrase-file wrong.txt
[ -e bad.zip ] && fail "a wrong pass phrase still wrote a file"

# One byte changed in the cipher text.
cp site.sealed altered.sealed
printf 'X' | dd of=altered.sealed bs=1 seek=60 conv=notrunc 2>/dev/null
expect_error "altered.sealed: wrong pass phrase or altered" \
  "$pack" unseal altered.sealed bad.zip --passphrase-file right.txt
head -c 47 site.sealed >short.sealed
expect_error "short.sealed: truncated sealed header" \
  "$pack" unseal short.sealed bad.zip --passphrase-file right.txt
expect_error "site.zip: not sealed" "$pack" unseal site.zip bad.zip --passphrase-file right.txt

# The default count, and an empty file.
expect_status 0 "$pack" seal empty.bin empty.sealed --passphrase-file right.txt
[ $(wc -c <empty.sealed) -eq 64 ] || fail "an empty file does not seal to 64 bytes"
expect_status 0 "$pack" unseal empty.sealed empty.back --passphrase-file right.txt
cmp -s empty.back empty.bin || fail "the empty file did not come back empty"

# list and extract know a sealed archive by its magic.
expect_status 0 "$pack" list site.zip
cp out plain-listing.txt
expect_status 0 "$pack" list site.sealed --passphrase-file right.txt
cmp -s out plain-listing.txt || fail "the sealed archive's listing differs from the plain one"
expect_error "site.sealed: wrong pass phrase or altered" \
  "$pack" list site.sealed --passphrase-file wrong.txt
expect_error "site.sealed: sealed; give its pass phrase" "$pack" list site.sealed
expect_status 0 "$pack" extract site.sealed unpacked --passphrase-file right.txt
cmp -s unpacked/docs/guide.txt site/docs/guide.txt || fail "extract: docs/guide.txt differs"
expect_error "site.sealed: wrong pass phrase or altered" \
  "$pack" extract site.sealed nowhere --passphrase-file wrong.txt
[ -e nowhere ] && fail "a wrong pass phrase still made the folder"

if python3 -c 'import cryptography' >/dev/null 2>&1; then
  python3 - site.sealed site.zip <<'PY' || fail "the independent reader of the format disagrees"
import hashlib, struct, sys
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
sealed = open(sys.argv[1], 'rb').read()
header = sealed[:48]
assert header[:8] == b'PANDSEAL' and header[8:12] == b'\x01\x01\x01\x00'
iterations, = struct.unpack('<I', header[12:16])
length, = struct.unpack('<I', header[44:48])
assert iterations == 10000 and len(sealed) == 48 + length + 16
key = hashlib.pbkdf2_hmac('sha256', b'right phrase', header[16:32], iterations, 32)
plain = AESGCM(key).decrypt(header[32:44], sealed[48:], header)
assert plain == open(sys.argv[2], 'rb').read()
PY
else
  echo "python3's cryptography not installed: the independent reader is skipped"
fi

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "pandrel-pack: all seal checks passed"
