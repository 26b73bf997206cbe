// The encipherment that CEncryptedEmbeddedFile::OpenWithKey undoes: the
// bytes padded with zeros to whole 8-byte blocks, each block XTEA-enciphered
// on its own under the MD5 digest of the pass phrase.
#pragma once

#include "tools/zipwriter/ZipWriter.h"

#include <string>

// The pass phrase from a file (its whole content less one line break at its
// end: a final LF, or a final CR LF) or from the named environment
// variable.  Exactly one of the two is given; the phrase itself never passes
// through a command line.  The file's bytes are wiped once copied.
bool PackReadPassPhrase(const std::string& file, const std::string& variable,
                        std::string& passPhrase, std::string& error);

// A pass phrase fit to seal or encipher under: not empty (sealing under it
// would protect nothing) and without a NUL byte (the library's
// OpenWithPassPhrase and CMd5Digest::DigestString read a text up to its
// first NUL, so the result could never be opened by them).  False with the
// reason in `error`.
bool PackCheckNewPassPhrase(const std::string& passPhrase, std::string& error);

// The 16-byte key: the MD5 digest of the pass phrase's bytes.
void PackMakeKey(const std::string& passPhrase, unsigned char key[16]);

ZipBytes PackEncipher(const ZipBytes& plain, const unsigned char key[16]);
// Deciphers whole blocks; a trailing part block is deciphered as if zeros
// followed it, as the library does.
ZipBytes PackDecipher(const ZipBytes& cipher, const unsigned char key[16]);
// The same over `size` bytes at `cipher`, read in place.
ZipBytes PackDecipher(const unsigned char* cipher, size_t size, const unsigned char key[16]);

// When `bytes` end in a ZIP end record followed by nothing but the zeros of
// the last block, cuts those zeros off; otherwise leaves the bytes alone.
void PackTrimZipPadding(ZipBytes& bytes);
