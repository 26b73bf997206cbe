// CRC-32 of the zip format (reflected polynomial 0xEDB88320, all ones in and
// out), with the same contract as zlib's crc32: start with 0, feed the
// bytes in any number of pieces, each call taking the previous result.
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t ZipCrc32(uint32_t crc, const void* data, size_t length);

// Copies `length` bytes from `source` to `destination` (areas that do not
// overlap) and gives ZipCrc32(crc, source, length), reading the bytes once.
uint32_t ZipCrc32Copy(uint32_t crc, void* destination, const void* source, size_t length);
