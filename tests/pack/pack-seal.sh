#!/bin/sh
# pandrel-pack's seal and unseal run as a user runs them, and list and
# extract on a sealed archive; the sealed bytes read back by an independent
# reader of docs/sealed-format.md (Python's hashlib and the cryptography
# package) when it is installed; bad input answered with one line; pass
# phrases that would protect nothing refused; outputs that cannot be
# written whole leave no partial file and the input intact.
#
#   pack-seal.sh <pandrel-pack> <work folder>
set -u
pack=$1
work=$2
failures=0

. "$(dirname "$0")/expect.sh"

umask 022
make_site
: >empty.bin

expect_status 0 "$pack" --help
for word in seal unseal --iterations --deterministic; do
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

# One byte changed in the cipher text: flipped, since the salt and nonce
# are fresh and any byte value may already stand there.
cp site.sealed altered.sealed
byte=$(od -An -tu1 -j60 -N1 altered.sealed | tr -d ' ')
# shellcheck disable=SC2059
printf "\\$(printf %03o $((byte ^ 1)))" | dd of=altered.sealed bs=1 seek=60 conv=notrunc 2>/dev/null
cmp -s site.sealed altered.sealed && fail "the altered copy is the same as the sealed file"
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


# Reproducible on request: the same bytes for the same plain text and pass
# phrase, other salts and nonces for another plain text.
printf 'other notes\n' >other.bin
for name in one two; do
  expect_status 0 "$pack" seal site.zip "det-$name.sealed" --deterministic \
    --passphrase-file right.txt --iterations 10000
done
expect_status 0 "$pack" seal other.bin det-other.sealed --deterministic \
  --passphrase-file right.txt --iterations 10000
cmp -s det-one.sealed det-two.sealed || fail "two deterministic seals of one input differ"
[ "$(head -c 44 det-one.sealed | tail -c 28)" = "$(head -c 44 det-other.sealed | tail -c 28)" ] &&
  fail "two plain texts sealed deterministically share a salt and nonce"
expect_status 0 "$pack" unseal det-one.sealed det-back.zip --passphrase-file right.txt
cmp -s det-back.zip site.zip || fail "a deterministic seal did not open to its plain text"

# Nothing is made under a pass phrase that protects nothing or that the
# library could never take.
: >empty-phrase.txt
printf '\n' >newline-phrase.txt
printf 'a\000b\n' >nul-phrase.txt
for verb in seal encrypt; do
  for phrase in empty-phrase.txt newline-phrase.txt; do
    expect_error "the pass phrase is empty" "$pack" $verb site.zip refused.out --passphrase-file $phrase
  done
  EMPTY_PHRASE= expect_error "the pass phrase is empty" \
    "$pack" $verb site.zip refused.out --passphrase-env EMPTY_PHRASE
  expect_error "the pass phrase holds a NUL byte" \
    "$pack" $verb site.zip refused.out --passphrase-file nul-phrase.txt
done
[ -e refused.out ] && fail "a refused pass phrase still wrote a file"

# Plain text comes out readable by its owner only; sealed and enciphered
# files as the umask says.
expect_status 0 "$pack" encrypt site.zip site.enc --passphrase-file right.txt
expect_status 0 "$pack" decrypt site.enc decrypted.zip --passphrase-file right.txt
for pair in back.zip:600 decrypted.zip:600 site.sealed:644 site.enc:644; do
  [ "$(stat -c %a "${pair%:*}")" = "${pair#*:}" ] ||
    fail "${pair%:*} has mode $(stat -c %a "${pair%:*}"), not ${pair#*:}"
done

# no_partial <folder>: no file but those named after it in the folder.
no_partial() {
  folder=$1; shift
  held=$(ls -A "$folder" | tr '\n' ' ')
  [ "$held" = "$* " ] || fail "$folder holds $held, not $*"
}

# An output the file size limit cuts short (128 KiB; the signal ignored, so
# that the write fails as a full disk's would): no output, no partial file.
mkdir limits && head -c 300000 /dev/urandom >limits/big.bin
expect_status 0 "$pack" seal limits/big.bin limits/big.sealed --passphrase-file right.txt --iterations 10000
expect_status 0 "$pack" encrypt limits/big.bin limits/big.enc --passphrase-file right.txt
limited() { (trap '' XFSZ; ulimit -f 256 && exec "$@"); }
for run in "seal limits/big.bin" "unseal limits/big.sealed" "encrypt limits/big.bin" \
           "decrypt limits/big.enc"; do
  expect_error "limits/out.bin: File too large" limited "$pack" $run limits/out.bin --passphrase-file right.txt
done
no_partial limits big.bin big.enc big.sealed
# The output the input itself: done whole, or not at all.
cp limits/big.bin limits/same.bin
expect_status 1 limited "$pack" seal limits/same.bin limits/same.bin --passphrase-file right.txt
cmp -s limits/same.bin limits/big.bin || fail "a failed seal over its own input changed the input"
no_partial limits big.bin big.enc big.sealed same.bin
for verb in seal unseal encrypt decrypt; do
  expect_status 0 "$pack" $verb limits/same.bin limits/same.bin --passphrase-file right.txt
done
cmp -s limits/same.bin limits/big.bin || fail "seal, unseal, encrypt and decrypt in place lost bytes"
no_partial limits big.bin big.enc big.sealed same.bin

# A folder the packer may not write: refused, input intact, nothing left.
# As root, who may write anywhere, the packer runs as nobody.
mkdir locked && cp site.zip locked/site.zip && chmod 555 locked
runner=""
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null && runner="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
if [ "$(id -u)" -ne 0 ] || [ -n "$runner" ]; then
  expect_error "locked/site.zip: Permission denied" \
    $runner "$pack" seal locked/site.zip locked/site.zip --passphrase-file right.txt
  expect_error "locked/new.sealed: Permission denied" \
    $runner "$pack" seal site.zip locked/new.sealed --passphrase-file right.txt
  cmp -s locked/site.zip site.zip || fail "a refused seal changed its input"
  no_partial locked site.zip
else
  echo "running as root without setpriv: the unwritable folder case is skipped"
fi
chmod 755 locked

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
  # The deterministic salt and nonce, made as the format's page says.
  python3 - det-one.sealed site.zip <<'PY' || fail "the deterministic salt or nonce is not the documented one"
import hashlib, hmac, struct, sys
sealed = open(sys.argv[1], 'rb').read()
plain = open(sys.argv[2], 'rb').read()
phrase = b'right phrase'
iterations, = struct.unpack('<I', sealed[12:16])
digest = hmac.new(b'PANDSEAL plain text digest', plain, hashlib.sha256).digest()
salt = hashlib.pbkdf2_hmac('sha256', phrase, digest, iterations, 16)
assert sealed[16:32] == salt, 'salt'
key = hashlib.pbkdf2_hmac('sha256', phrase, salt, iterations, 32)
nonce_key = hmac.new(key, b'PANDSEAL nonce key', hashlib.sha256).digest()
nonce = hmac.new(nonce_key, sealed[:32] + plain, hashlib.sha256).digest()[:12]
assert sealed[32:44] == nonce, 'nonce'
PY
else
  echo "python3's cryptography not installed: the independent reader is skipped"
fi

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "pandrel-pack: all seal checks passed"
