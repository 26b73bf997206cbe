// The inputs of the benchmarks, made once and kept for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/zipwriter/ZipWriter.h"

namespace bench {

const size_t kMiB = 1u << 20;

// An archive of `members` small stored files, each with an extended
// timestamp block in both headers, as archivers write them.
const ZipBytes& ManyMemberArchive(int members);
// The name the archive above gives member `index`.
std::string MemberName(int index);

// 64 MiB of text-like bytes (words from a small vocabulary), which deflate
// about three to one.
const ZipBytes& SampleBytes();
// An archive holding SampleBytes() as its one member, deflated or stored.
const ZipBytes& OneMemberArchive(bool deflated);
// Where the member's data begins inside it, and how long the data is.
size_t MemberDataOffset(const ZipBytes& archive);
uint32_t MemberDataSize(const ZipBytes& archive);

uint32_t Crc(const unsigned char* bytes, size_t size);

}  // namespace bench
