// Whole-member inflate.  A deflated member read whole, into a buffer that
// holds every declared byte, is inflated by libdeflate in one call straight
// into that buffer and checked with our CRC-32, several times as fast as
// zlib's inflate in pieces.  It is taken only where it cannot change what a
// caller sees: a member it does not inflate to exactly its declared size
// with the right CRC-32 (a stream that runs long, ends early, is corrupt,
// or whose check fails), or that it cannot take for want of memory, is
// read again from its first byte by the piecewise zlib path, so that the
// statuses are that path's.
//
// One leniency follows, of libdeflate's decoder over zlib's: streams that
// break rules of the format that zlib checks and libdeflate does not (more
// than 286 length or 30 distance codes declared, the reserved length codes
// 286 and 287 and distance codes 30 and 31, incomplete code sets, code
// length repeats past the table) are decoded by libdeflate; when what it
// decodes has the declared size and CRC-32, the member is delivered where
// zlib would refuse it.
#pragma once

#include "zipreader/ZipMemberReader.h"

// The largest member the whole path buffers itself: compressed data read
// from a handle, and the output of an extraction to a handle or file.
// Members in memory read into the caller's buffer have no bound.
const DWORD kWholeMemberBound = 64u << 20;

// Inflates the open member whole into `out`, `size` bytes, its declared
// size, when nothing of it has been read yet.  On success the reader stands
// where the piecewise path leaves it after delivering every byte (the next
// read is the completing one) and the result is `size`; otherwise 0, and
// the reader is untouched.
DWORD InflateWholeMember(ZipMemberReader* reader, BYTE* out, DWORD size);

// For an extraction to a handle or file: a block that holds the open
// member whole when it is deflated, declares no more than the bound and no
// more than deflate can expand its compressed size to; *size is then its
// declared size.  Null otherwise, or without memory: the member is then
// copied piece by piece.  Freed with std::free.
BYTE* WholeMemberBlock(const ZipArchiveState* state, DWORD* size);

// The piece a member not read whole streams through on its way to a handle
// or file: large, so that a big member costs one write (and one inflate
// call's bookkeeping) per MiB, not per 16 KiB.
const DWORD kStreamPiece = 1u << 20;

// For an extraction to a handle or file of a member not read whole: a
// block of kStreamPiece bytes, or of the member's declared size when that
// is smaller; *size is then its size.  Null for a member of 16 KiB or less,
// which needs no block of its own, or without memory: the member is then
// copied through a 16 KiB buffer.  Freed with std::free.
BYTE* MemberPieceBlock(const ZipArchiveState* state, DWORD* size);
