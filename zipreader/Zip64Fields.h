// The Zip64 structures, read only as far as their values fit in 32 bits:
// the extended-information extra block (id 0x0001) of local and central
// headers, which holds the true value of each size or offset field that
// says 0xFFFFFFFF, and the Zip64 end record that a locator right before the
// end record points to.  Info-ZIP's zip writes them for small members too
// (from a pipe, or with -fz).
#pragma once

#include "zipreader/ZipSource.h"

const DWORD kZip64Marker = 0xFFFFFFFF;

enum Zip64Result : int32_t {
  Zip64Taken = 0,     // every marked field that the block holds was replaced
  Zip64TooLarge = 1,  // a true value does not fit in 32 bits
};

// In the extra field `extra` of `length` bytes, finds the Zip64 block and,
// for each of *uncompressed, *compressed and *offset (any may be null) that
// holds the marker, in that order, takes the next 8-byte value of the block.
// A field the block lacks (or a missing block) keeps its marker.
Zip64Result Zip64ApplyExtra(const BYTE* extra, DWORD length, DWORD* uncompressed, DWORD* compressed,
                            DWORD* offset);

// The numbers of a Zip64 end record.
struct Zip64EndRecord {
  DWORD position;  // where it starts, from the source's startOffset
  uint64_t diskNumber;
  uint64_t directoryDisk;
  uint64_t entriesOnDisk;
  uint64_t totalEntries;
  uint64_t directorySize;
  uint64_t directoryOffset;
};

enum Zip64EndResult : int32_t {
  Zip64EndAbsent = 0,   // no locator in front of the end record
  Zip64EndFound = 1,    // *record filled
  Zip64EndDamaged = 2,  // a locator, but no record where it points, or on another disk
};

// Looks for a Zip64 end locator in the 20 bytes before the end record at
// `endPosition` and for the record it locates: directly in front of the
// locator, or else at the offset the locator holds.
Zip64EndResult Zip64FindEndRecord(ZipSource* source, DWORD endPosition, Zip64EndRecord* record);
