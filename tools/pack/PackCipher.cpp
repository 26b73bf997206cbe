#include "tools/pack/PackCipher.h"

#include "embedded/Md5Digest.h"
#include "embedded/SealCrypto.h"
#include "embedded/XteaCipher.h"
#include "tools/pack/PackConsole.h"
#include "tools/pack/PackFiles.h"
#include "tools/pack/PackSecret.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const size_t kBlock = 8;
const size_t kEndRecordSize = 22;
// An end record, its longest comment and the padding.
const size_t kMaxRecordSpan = kEndRecordSize + 0xFFFF + kBlock;

// One line break: a final LF, or a final CR LF as Windows editors write.
void DropLineBreak(std::string& text) {
  if (!text.empty() && text.back() == '\n') {
    text.pop_back();
    // A carriage return goes only together with the line feed after it; one standing alone at the
    // end belongs to the phrase.
    if (!text.empty() && text.back() == '\r') {
      text.pop_back();
    }
  }
}

// One allocation of the padded size: growing a copy would leave plain
// text behind in the memory it gave back.
ZipBytes PadToBlocks(const ZipBytes& bytes) {
  const size_t rounded = (bytes.size() + kBlock - 1) / kBlock * kBlock;
  ZipBytes padded;
  padded.reserve(rounded);
  padded.assign(bytes.begin(), bytes.end());
  padded.resize(rounded, 0);
  return padded;
}

// The caller makes sure that four bytes can be read from `at`.
bool IsEndRecordAt(const ZipBytes& bytes, size_t at) {
  return bytes[at] == 0x50 && bytes[at + 1] == 0x4B && bytes[at + 2] == 0x05 &&
         bytes[at + 3] == 0x06;
}

bool OnlyZerosFrom(const ZipBytes& bytes, size_t from) {
  for (size_t i = from; i < bytes.size(); ++i) {
    if (bytes[i] != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool PackReadPassPhrase(const std::string& file, const std::string& variable,
                        std::string& passPhrase, std::string& error) {
  if (!variable.empty()) {
    if (!PackEnvironmentValue(variable, passPhrase)) {
      error = "environment variable " + variable + ": not set";
      return false;
    }
    return true;
  }
  ZipBytes bytes;
  CPackWipeOnExit<ZipBytes> wipe(bytes);
  if (!PackReadFile(file, bytes, error)) {
    return false;
  }
  passPhrase.assign(bytes.begin(), bytes.end());
  DropLineBreak(passPhrase);
  return true;
}

bool PackCheckNewPassPhrase(const std::string& passPhrase, std::string& error) {
  if (passPhrase.empty()) {
    error = "the pass phrase is empty; sealing or enciphering under it would protect nothing";
    return false;
  }
  if (passPhrase.find('\0') != std::string::npos) {
    error =
        "the pass phrase holds a NUL byte; the library reads a pass phrase up to its first "
        "NUL, so what is made under it could never be opened";
    return false;
  }
  return true;
}

void PackMakeKey(const std::string& passPhrase, unsigned char key[16]) {
  // The digest keeps the pass phrase's last block and the key in its own
  // fields, and does not wipe them: it lives in storage of ours, wiped once
  // the object has ended.
  alignas(CMd5Digest) unsigned char storage[sizeof(CMd5Digest)];
  CMd5Digest* digest = new (storage) CMd5Digest();
  digest->Update(passPhrase.data(), static_cast<int>(passPhrase.size()));
  std::memcpy(key, digest->Final(), 16);
  digest->~CMd5Digest();
  SealWipe(storage, sizeof(storage));
}

ZipBytes PackEncipher(const ZipBytes& plain, const unsigned char key[16]) {
  ZipBytes padded = PadToBlocks(plain);
  CPackWipeOnExit<ZipBytes> wipe(padded);
  ZipBytes cipher(padded.size());
  for (size_t offset = 0; offset < padded.size(); offset += kBlock) {
    XteaEncipherBlock(key, &padded[offset], &cipher[offset]);
  }
  return cipher;
}

ZipBytes PackDecipher(const ZipBytes& cipher, const unsigned char key[16]) {
  return PackDecipher(cipher.data(), cipher.size(), key);
}

ZipBytes PackDecipher(const unsigned char* cipher, size_t size, const unsigned char key[16]) {
  // Whole blocks straight from the cipher text; a part block at the end
  // through a block of its own, padded with zeros.
  const size_t whole = size / kBlock;
  ZipBytes plain((size + kBlock - 1) / kBlock * kBlock);
  if (whole > 0) {
    XteaDecipherBlocks(key, cipher, plain.data(), static_cast<DWORD>(whole));
  }
  if (size % kBlock != 0) {
    unsigned char last[kBlock] = {};
    std::memcpy(last, cipher + whole * kBlock, size % kBlock);
    XteaDecipherBlocks(key, last, plain.data() + whole * kBlock, 1);
  }
  return plain;
}

void PackTrimZipPadding(ZipBytes& bytes) {
  if (bytes.size() < kEndRecordSize) {
    return;
  }
  // The record (with its comment) ends less than a block before the end, and
  // only zeros follow it.
  const size_t lowest = bytes.size() > kMaxRecordSpan ? bytes.size() - kMaxRecordSpan : 0;
  // The test comes before the decrement, so the first position tried is size - 22 and the last is
  // `lowest`, without wrapping when that is 0.
  for (size_t at = bytes.size() - kEndRecordSize + 1; at-- > lowest;) {
    if (!IsEndRecordAt(bytes, at)) {
      continue;
    }
    // The comment's length stands at offset 20. In an archive of 100 bytes padded to 104, a record
    // at 78 without a comment ends at 100, and four zeros are cut.
    const size_t end = at + kEndRecordSize + (bytes[at + 20] | bytes[at + 21] << 8);
    if (end <= bytes.size() && bytes.size() - end < kBlock && OnlyZerosFrom(bytes, end)) {
      bytes.resize(end);
    }
    // The search ends at the last signature found, whether or not it led to a cut.
    return;
  }
}
