#include "zipreader/ZipMemberReader.h"

#include "zipreader/Zip64Fields.h"

#include <cstdlib>
#include <cstring>

#include "zipreader/ZipCrc32.h"
#include "zipreader/ZipWholeInflate.h"

namespace {

const DWORD kLocalSignature = 0x04034B50;
const DWORD kInputSize = 16384;
// Inflated output is checked in pieces, so that the CRC runs over bytes
// still in the cache; pieces are large, as every inflate call ends by
// copying up to 32 KB of its output into zlib's window.  Stored data is
// copied and checked in one pass, so it needs no pieces.
const DWORD kInflatePiece = 262144;

DWORD Smaller(DWORD a, DWORD b) { return a < b ? a : b; }

// Makes the next compressed bytes available to the reader: in place for a
// memory block (all that is left of the member at once), through the
// source's own buffer for a handle.
bool Refill(ZipMemberReader* reader) {
  const DWORD want = Smaller(reader->compressedLeft, kInputSize);
  DWORD available = 0;
  const BYTE* bytes =
      reader->source->Fetch(reader->bytesBefore + reader->dataPos, want, &available);
  if (bytes == nullptr) {
    return false;
  }
  const DWORD taken = Smaller(reader->compressedLeft, available);
  reader->dataPos += taken;
  reader->compressedLeft -= taken;
  reader->stream.next_in = const_cast<Bytef*>(bytes);
  reader->stream.avail_in = taken;
  return true;
}

void Checksum(ZipMemberReader* reader, const BYTE* bytes, DWORD count) {
  reader->crcSoFar = ZipCrc32(reader->crcSoFar, bytes, count);
  reader->uncompressedLeft -= count;
}

// One piece of stored data, copied and checked while it is in the cache;
// the count copied (0 when the data ran out).  The CRC runs over the bytes
// where they were read, so that its speed does not depend on the alignment
// of the caller's buffer.
DWORD CopyStored(ZipMemberReader* reader, BYTE* out, DWORD room) {
  z_stream& s = reader->stream;
  const DWORD k = Smaller(room, s.avail_in);
  if (k == 0) {
    return 0;
  }
  reader->crcSoFar = ZipCrc32Copy(reader->crcSoFar, out, s.next_in, k);
  reader->uncompressedLeft -= k;
  s.next_in += k;
  s.avail_in -= k;
  s.total_out += k;
  return k;
}

// One inflate call into `out`; the zlib result, the count in *produced.
int InflatePiece(ZipMemberReader* reader, BYTE* out, DWORD room, DWORD* produced) {
  z_stream& s = reader->stream;
  s.next_out = out;
  s.avail_out = room;
  const uLong before = s.total_out;
  const int result = inflate(&s, Z_SYNC_FLUSH);
  *produced = static_cast<DWORD>(s.total_out - before);
  Checksum(reader, out, *produced);
  return result;
}

// After the declared size has been delivered, a deflate stream must end
// there: one that goes on (runs long) or whose end is missing is damaged.
int32_t FinishStream(ZipMemberReader* reader) {
  z_stream& s = reader->stream;
  if (s.total_in == 0 && s.avail_in == 0 && reader->compressedLeft == 0 && s.total_out == 0) {
    return 0;  // an empty member stored without any stream
  }
  for (;;) {
    if (s.avail_in == 0 && reader->compressedLeft > 0 && !Refill(reader)) {
      return ReaderIoError;
    }
    BYTE spare;
    s.next_out = &spare;
    s.avail_out = 0;
    const uInt before = s.avail_in;
    const int result = inflate(&s, Z_SYNC_FLUSH);
    if (result == Z_STREAM_END) {
      reader->streamEnded = TRUE;
      return 0;
    }
    if (result != Z_OK || (s.avail_in == before && reader->compressedLeft == 0)) {
      return ReaderBadArchive;
    }
  }
}

// A local header's marked sizes take the values of its Zip64 block; false
// when they do not fit in 32 bits or the extra field cannot be read.
bool TakeLocalZip64(ZipArchiveState* state, DWORD nameLength, DWORD extraLength, DWORD* compressed,
                    DWORD* uncompressed) {
  if (*compressed != kZip64Marker && *uncompressed != kZip64Marker) {
    return true;
  }
  const DWORD position =
      state->bytesBefore + state->currentLocalOffset + kLocalHeaderSize + nameLength;
  DWORD available = 0;
  const BYTE* extra = state->source->Fetch(position, extraLength, &available);
  return extra != nullptr &&
         Zip64ApplyExtra(extra, extraLength, uncompressed, compressed, nullptr) == Zip64Taken;
}

}  // namespace

int32_t VerifyLocalHeader(ZipArchiveState* state, DWORD* variableLength, DWORD* extraOffset,
                          DWORD* extraLength) {
  *variableLength = 0;
  *extraOffset = 0;
  *extraLength = 0;
  const LONG position = SourcePosition(state, state->currentLocalOffset);
  const BYTE* h = state->source->InPlace(static_cast<DWORD>(position), kLocalHeaderSize);
  BYTE copy[kLocalHeaderSize];
  if (h == nullptr) {
    if (ZipSourceSeek(state->source, position, 0) != 0) {
      return ReaderIoError;
    }
    if (ReadFieldBytes(state->source, copy, kLocalHeaderSize) != 0) {
      return ReaderIoError;
    }
    h = copy;
  }
  const ZipCentralEntry& central = state->currentEntry;
  const DWORD flags = FieldU16(h + 6);
  const DWORD method = FieldU16(h + 8);
  const DWORD nameLength = FieldU16(h + 26);
  const DWORD extra = FieldU16(h + 28);
  const bool sizesLater = (flags & 0x0008) != 0;
  int32_t error = ReaderOk;
  if (FieldU32(h) != kLocalSignature || method != central.method ||
      (central.method != 0 && central.method != 8) || nameLength != central.nameLength) {
    error = ReaderBadArchive;
  }
  DWORD compressed = FieldU32(h + 18);
  DWORD uncompressed = FieldU32(h + 22);
  if (central.tooLarge || !TakeLocalZip64(state, nameLength, extra, &compressed, &uncompressed)) {
    error = ReaderBadArchive;
  }
  if (!sizesLater && (FieldU32(h + 14) != central.crc || compressed != central.compressedSize ||
                      uncompressed != central.uncompressedSize)) {
    error = ReaderBadArchive;
  }
  *variableLength = nameLength + extra;
  *extraOffset = state->currentLocalOffset + kLocalHeaderSize + nameLength;
  *extraLength = extra;
  return error;
}

int32_t BeginMemberRead(ZipArchiveState* state) {
  if (state == nullptr || !state->currentValid) {
    return ReaderBadParameter;
  }
  if (state->openMember != nullptr) {
    EndMemberRead(state);
  }
  DWORD variableLength;
  DWORD extraOffset;
  DWORD extraLength;
  if (VerifyLocalHeader(state, &variableLength, &extraOffset, &extraLength) != ReaderOk) {
    return ReaderBadArchive;
  }
  ZipMemberReader* reader = static_cast<ZipMemberReader*>(std::calloc(1, sizeof(ZipMemberReader)));
  if (reader == nullptr) {
    return ReaderNoMemory;
  }
  const ZipCentralEntry& central = state->currentEntry;
  reader->localExtraOffset = extraOffset;
  reader->localExtraLength = extraLength;
  reader->crcExpected = central.crc;
  reader->method = central.method;
  reader->source = state->source;
  reader->bytesBefore = state->bytesBefore;
  if (reader->method != 0 && inflateInit2(&reader->stream, -15) == Z_OK) {
    reader->inflateReady = TRUE;
  }
  reader->compressedLeft = central.compressedSize;
  reader->uncompressedLeft = central.uncompressedSize;
  reader->dataPos = state->currentLocalOffset + kLocalHeaderSize + variableLength;
  state->openMember = reader;
  return ReaderOk;
}

int32_t ReadMemberData(ZipArchiveState* state, void* buffer, DWORD length) {
  if (state == nullptr || state->openMember == nullptr) {
    return ReaderBadParameter;
  }
  ZipMemberReader* reader = state->openMember;
  // The count is returned as a signed number: deliver at most 2^31 - 1.
  const DWORD want = Smaller(Smaller(length, reader->uncompressedLeft), 0x7FFFFFFF);
  // Every declared byte delivered: whatever the length, this is the
  // completing call, and the stream must end here.
  if (reader->uncompressedLeft == 0 && reader->method != 0 && !reader->streamEnded) {
    return FinishStream(reader);
  }
  BYTE* out = static_cast<BYTE*>(buffer);
  // A deflated member asked for whole from its first byte: one libdeflate
  // call, or, when that does not give the member, the pieces below.
  if (!reader->readStarted) {
    reader->readStarted = TRUE;
    if (want > 0 && want == reader->uncompressedLeft && reader->method != 0 &&
        reader->inflateReady && InflateWholeMember(reader, out, want) == want) {
      return static_cast<int32_t>(want);
    }
  }
  DWORD count = 0;
  while (count < want) {
    if (reader->stream.avail_in == 0 && reader->compressedLeft > 0 && !Refill(reader)) {
      return ReaderIoError;
    }
    const DWORD room = reader->method == 0 ? want - count : Smaller(want - count, kInflatePiece);
    if (reader->method == 0) {
      const DWORD k = CopyStored(reader, out + count, room);
      count += k;
      if (k == 0) {
        break;
      }
      continue;
    }
    DWORD k = 0;
    const int result = InflatePiece(reader, out + count, room, &k);
    count += k;
    if (result == Z_STREAM_END) {
      reader->streamEnded = TRUE;
      break;
    }
    if (result != Z_OK) {
      return result < 0 ? result : Z_DATA_ERROR;
    }
  }
  // Nothing came although the member declares more: its data ended early.
  if (want > 0 && count == 0) {
    return ReaderBadArchive;
  }
  return static_cast<int32_t>(count);
}

int32_t ReadStoredInPlace(ZipArchiveState* state, DWORD length, const BYTE** bytes) {
  if (state == nullptr || state->openMember == nullptr || state->openMember->method != 0) {
    return ReaderBadParameter;
  }
  ZipMemberReader* reader = state->openMember;
  reader->readStarted = TRUE;
  const DWORD want = Smaller(Smaller(length, reader->uncompressedLeft), 0x7FFFFFFF);
  if (want == 0) {
    return 0;
  }
  z_stream& s = reader->stream;
  if (s.avail_in == 0 && reader->compressedLeft > 0 && !Refill(reader)) {
    return ReaderIoError;
  }
  const DWORD k = Smaller(want, s.avail_in);
  if (k == 0) {
    return ReaderBadArchive;
  }
  *bytes = s.next_in;
  Checksum(reader, s.next_in, k);
  s.next_in += k;
  s.avail_in -= k;
  s.total_out += k;
  return static_cast<int32_t>(k);
}

int32_t EndMemberRead(ZipArchiveState* state) {
  if (state == nullptr || state->openMember == nullptr) {
    return ReaderBadParameter;
  }
  ZipMemberReader* reader = state->openMember;
  const int32_t result = reader->uncompressedLeft == 0 && reader->crcSoFar != reader->crcExpected
                             ? ReaderCrcMismatch
                             : ReaderOk;
  if (reader->inflateReady) {
    inflateEnd(&reader->stream);
  }
  std::free(reader);
  state->openMember = nullptr;
  return result;
}
