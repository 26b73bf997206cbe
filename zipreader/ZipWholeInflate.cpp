#include "zipreader/ZipWholeInflate.h"

#include <libdeflate.h>

#include <cstdlib>

#include "platform/LargeBlock.h"
#include "zipreader/ZipCrc32.h"

namespace {

// deflate's largest expansion: a 258-byte match from 2 bits or less, plus
// a block header.
const DWORD kMaxExpansion = 1032;
// A member this small is copied through the caller's own buffer.
const DWORD kSmallPiece = 16384;

// The member's compressed data: in place in a memory block, or read from a
// handle into *copy (bounded).  Null when it cannot all be had.
const BYTE* CompressedBytes(ZipMemberReader* reader, BYTE** copy) {
  *copy = nullptr;
  const DWORD position = reader->bytesBefore + reader->dataPos;
  const DWORD count = reader->compressedLeft;
  const BYTE* inPlace = reader->source->InPlace(position, count);
  if (inPlace != nullptr || count > kWholeMemberBound) {
    return inPlace;
  }
  // Read into a block of our own: the source's Fetch would keep a buffer
  // of this size for the archive's life.
  *copy = static_cast<BYTE*>(std::malloc(count));
  if (*copy == nullptr || ZipSourceSeek(reader->source, static_cast<LONG>(position), 0) != 0 ||
      reader->source->Read(*copy, count) != count) {
    return nullptr;
  }
  return *copy;
}

// One libdeflate call: true when the stream ends exactly at `size` bytes.
bool Decompress(const BYTE* in, DWORD inSize, BYTE* out, DWORD size) {
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  if (decompressor == nullptr) {
    return false;
  }
  const libdeflate_result result =
      libdeflate_deflate_decompress(decompressor, in, inSize, out, size, nullptr);
  libdeflate_free_decompressor(decompressor);
  return result == LIBDEFLATE_SUCCESS;
}

}  // namespace

DWORD InflateWholeMember(ZipMemberReader* reader, BYTE* out, DWORD size) {
  if (reader->compressedLeft == 0 || reader->stream.total_in != 0 || reader->stream.avail_in != 0) {
    return 0;
  }
  BYTE* copy = nullptr;
  const BYTE* in = CompressedBytes(reader, &copy);
  const bool whole = in != nullptr && Decompress(in, reader->compressedLeft, out, size);
  std::free(copy);
  if (!whole) {
    return 0;
  }
  const DWORD crc = ZipCrc32(reader->crcSoFar, out, size);
  // A mismatch is left to the piecewise path, which reports it as it
  // reports any mismatch (or finds the stream corrupt first).
  if (crc != reader->crcExpected) {
    return 0;
  }
  reader->crcSoFar = crc;
  reader->uncompressedLeft = 0;
  reader->dataPos += reader->compressedLeft;
  reader->compressedLeft = 0;
  reader->streamEnded = TRUE;
  return size;
}

BYTE* WholeMemberBlock(const ZipArchiveState* state, DWORD* size) {
  const ZipMemberReader* reader = state->openMember;
  if (reader == nullptr || reader->method == 0 || !reader->inflateReady) {
    return nullptr;
  }
  const DWORD declared = reader->uncompressedLeft;
  if (declared == 0 || declared > kWholeMemberBound ||
      declared / kMaxExpansion >= reader->compressedLeft) {
    return nullptr;
  }
  BYTE* block = static_cast<BYTE*>(std::malloc(declared));
  if (block != nullptr) {
    // Filled whole by one inflate and then written out: huge pages spare
    // the thousands of page faults of a fresh block of this size.
    AdviseLargeBlock(block, declared);
    *size = declared;
  }
  return block;
}

BYTE* MemberPieceBlock(const ZipArchiveState* state, DWORD* size) {
  const ZipMemberReader* reader = state->openMember;
  if (reader == nullptr || reader->uncompressedLeft <= kSmallPiece) {
    return nullptr;
  }
  const DWORD bytes =
      reader->uncompressedLeft < kStreamPiece ? reader->uncompressedLeft : kStreamPiece;
  BYTE* block = static_cast<BYTE*>(std::malloc(bytes));
  if (block != nullptr) {
    *size = bytes;
  }
  return block;
}
