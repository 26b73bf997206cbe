// seal and unseal: the sealed format of embedded/SealFormat.h, which
// CSealedEmbeddedFile opens, made and opened through the library's own code.
#pragma once

#include "tools/zipwriter/ZipWriter.h"

#include <cstddef>
#include <memory>
#include <string>

// Seals `plain` under the pass phrase with a fresh random salt and nonce,
// or, `deterministic`, with the salt and nonce made from the plain text and
// the pass phrase (SealSealDeterministic: the same input, the same bytes).
bool PackSealBytes(const ZipBytes& plain, const std::string& passPhrase, unsigned long iterations,
                   bool deterministic, ZipBytes& sealed, std::string& error);
// Opens sealed bytes into `plain` (its old bytes wiped first); `error` says why they do not open
// ("wrong pass phrase or altered", "not sealed", a header bound).
bool PackUnsealBytes(const ZipBytes& sealed, const std::string& passPhrase, ZipBytes& plain,
                     std::string& error);
// The same over `size` sealed bytes at `sealed`, read in place: the plain
// bytes are handed over in `plain` (new[]), `length` of them, the one copy.
bool PackUnsealBytes(const unsigned char* sealed, size_t size, const std::string& passPhrase,
                     std::unique_ptr<unsigned char[]>& plain, size_t& length, std::string& error);
// TRUE when the bytes begin with the sealed format's magic.
bool PackIsSealed(const ZipBytes& bytes);
bool PackIsSealed(const unsigned char* bytes, size_t size);
