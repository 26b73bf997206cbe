/*
 * Pulls 64-bit values out of two zip structures for callers that work with 32-bit fields. One path
 * runs over an extra field already in memory: it finds the id 0x0001 block and overwrites the
 * caller's marked fields from it. The other reads through the source: first the locator in front
 * of the end record, then the record itself, whose values stay 64 bits wide. Neither path keeps
 * state between calls.
 */
#include "zipreader/Zip64Fields.h"

namespace {

const DWORD kExtraId = 0x0001;
const DWORD kLocatorSignature = 0x07064B50;
const DWORD kLocatorSize = 20;
const DWORD kRecordSignature = 0x06064B50;
const DWORD kRecordSize = 56;  // without extensible data

// The low half comes first. The high half is widened before the shift, since shifting a 32-bit
// value by 32 is undefined.
uint64_t FieldU64(const BYTE* p) { return uint64_t(FieldU32(p)) | uint64_t(FieldU32(p + 4)) << 32; }

// The data of the first block with id 0x0001 whose data lies in the field.
const BYTE* FindBlock(const BYTE* extra, DWORD length, DWORD* size) {
  DWORD pos = 0;
  while (uint64_t(pos) + 4 <= length) {
    const DWORD id = FieldU16(extra + pos);
    const DWORD blockSize = FieldU16(extra + pos + 2);
    // A block claiming more bytes than remain ends the search. With length 12, a block at 0 may
    // hold at most 8 bytes: 0 + 4 + 8 = 12.
    if (uint64_t(pos) + 4 + blockSize > length) {
      return nullptr;
    }
    if (id == kExtraId) {
      *size = blockSize;
      return extra + pos + 4;
    }
    pos += 4 + blockSize;
  }
  return nullptr;
}

bool ReadAt(ZipSource* source, DWORD position, BYTE* out, DWORD count) {
  return ZipSourceSeek(source, static_cast<LONG>(position), 0) == 0 &&
         ZipSourceRead(out, count, 1, source) == 1;
}

bool ReadRecord(ZipSource* source, uint64_t position, Zip64EndRecord* record) {
  BYTE r[kRecordSize];
  // The seek takes a signed LONG, hence the upper limit. The size at offset 4 leaves out the
  // record's first 12 bytes, so a 56-byte record states at least 44.
  if (position > 0x7FFFFFFF || !ReadAt(source, static_cast<DWORD>(position), r, kRecordSize) ||
      FieldU32(r) != kRecordSignature || FieldU64(r + 4) < kRecordSize - 12) {
    return false;
  }
  record->position = static_cast<DWORD>(position);
  record->diskNumber = FieldU32(r + 16);
  record->directoryDisk = FieldU32(r + 20);
  record->entriesOnDisk = FieldU64(r + 24);
  record->totalEntries = FieldU64(r + 32);
  record->directorySize = FieldU64(r + 40);
  record->directoryOffset = FieldU64(r + 48);
  return true;
}

}  // namespace

Zip64Result Zip64ApplyExtra(const BYTE* extra, DWORD length, DWORD* uncompressed, DWORD* compressed,
                            DWORD* offset) {
  DWORD size = 0;
  const BYTE* block = extra != nullptr ? FindBlock(extra, length, &size) : nullptr;
  if (block == nullptr) {
    return Zip64Taken;
  }
  DWORD* fields[] = {uncompressed, compressed, offset};
  DWORD at = 0;
  for (DWORD* field : fields) {
    // An unmarked field uses up no bytes: if only compressed and offset are marked, they take
    // bytes 0 to 7 and 8 to 15.
    if (field == nullptr || *field != kZip64Marker || at + 8 > size) {
      continue;
    }
    const uint64_t value = FieldU64(block + at);
    at += 8;
    // Fields replaced before this one keep their new values.
    if (value > 0xFFFFFFFFu) {
      return Zip64TooLarge;
    }
    *field = static_cast<DWORD>(value);
  }
  return Zip64Taken;
}

Zip64EndResult Zip64FindEndRecord(ZipSource* source, DWORD endPosition, Zip64EndRecord* record) {
  BYTE locator[kLocatorSize];
  if (endPosition < kLocatorSize ||
      !ReadAt(source, endPosition - kLocatorSize, locator, kLocatorSize) ||
      FieldU32(locator) != kLocatorSignature) {
    return Zip64EndAbsent;
  }
  // The record's disk, and the number of disks (0 or 1 for a single one).
  if (FieldU32(locator + 4) != 0 || FieldU32(locator + 16) > 1) {
    return Zip64EndDamaged;
  }
  const DWORD locatorPosition = endPosition - kLocatorSize;
  // Tried first because it needs no stated offset, which data in front of the archive would shift.
  // An end record at 1000 puts the locator at 980 and this attempt at 924.
  if (locatorPosition >= kRecordSize && ReadRecord(source, locatorPosition - kRecordSize, record)) {
    return Zip64EndFound;
  }
  // Extensible data makes the record longer: then trust the offset, which
  // holds when nothing is in front of the archive.
  const uint64_t stated = FieldU64(locator + 8);
  if (stated < locatorPosition && ReadRecord(source, stated, record)) {
    return Zip64EndFound;
  }
  return Zip64EndDamaged;
}
