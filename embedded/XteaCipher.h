// XTEA block cipher (Needham and Wheeler, 1997): 64-bit blocks, 128-bit key,
// 32 cycles, every word little-endian.  The encrypted resource is a run of
// independent blocks under one key; the build-time tool enciphers it and
// CEncryptedEmbeddedFile deciphers it.
//
// This file depends on nothing but the platform types, so that build tools
// running on the build machine can compile it as well.
#pragma once

#include "platform/Win32.h"

// Enciphers one block.  Key: 16 bytes, read as four little-endian words
// k0..k3.  Source and destination are separate 8-byte areas: bytes 0-3 hold
// the first word, bytes 4-7 the second.  None may be null.
void XteaEncipherBlock(const BYTE* key, const BYTE* source, BYTE* destination);
// Deciphers one block; key, source and destination as for XteaEncipherBlock.
void XteaDecipherBlock(const BYTE* key, const BYTE* source, BYTE* destination);

// Deciphers `blockCount` consecutive independent blocks from `source` into
// `destination` (separate areas of 8 * blockCount bytes).  Several blocks are
// worked on at once for speed; every block comes out exactly as
// XteaDecipherBlock gives it.
void XteaDecipherBlocks(const BYTE* key, const BYTE* source, BYTE* destination, DWORD blockCount);
