// The inputs of the benchmarks, made once and kept for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/zipwriter/ZipWriter.h"

namespace bench {

const size_t kMiB = 1u << 20;
const size_t kCorpusSize = 64 * kMiB;

// An archive of `members` small stored files, each with an extended
// timestamp block in both headers, as archivers write them; every member has
// times of its own.
const ZipBytes& ManyMemberArchive(int members);
// The name the archive above gives member `index`.
std::string MemberName(int index);

// The three kinds of 64 MiB content the extraction is measured on.
enum Corpus {
  CorpusText,    // words of a large vocabulary, deflated to about a fifth
  CorpusBinary,  // fixed-size records of counters, codes and noise: about half
  CorpusSample,  // the original sample: words of a small vocabulary and stray bytes
};
const Corpus kCorpora[] = {CorpusText, CorpusBinary, CorpusSample};
const char* CorpusName(Corpus corpus);
const ZipBytes& CorpusBytes(Corpus corpus);

// The sample corpus's bytes, the content of the stored member and the
// input of the digest and cipher benchmarks.
const ZipBytes& SampleBytes();

// An archive holding the corpus as its one member, deflated or stored.
const ZipBytes& OneMemberArchive(Corpus corpus, bool deflated);
// Where the member's data begins inside it, and how long the data is.
size_t MemberDataOffset(const ZipBytes& archive);
uint32_t MemberDataSize(const ZipBytes& archive);
// The deflated member's compressed size over its uncompressed size.
double CompressedShare(Corpus corpus);

// A copy of `bytes` in a block of its own, placed so that byte `anchor` of
// it lies at `offset` bytes past a 4096-byte boundary.
class CPlaced {
 public:
  CPlaced(const ZipBytes& bytes, size_t anchor, size_t offset);
  CPlaced(size_t size, size_t offset);  // `size` zero bytes, byte 0 at `offset`
  CPlaced(const CPlaced&) = delete;
  CPlaced& operator=(const CPlaced&) = delete;
  const unsigned char* data() const { return m_start; }
  unsigned char* data() { return m_start; }
  size_t size() const { return m_size; }

 private:
  std::vector<unsigned char> m_block;
  unsigned char* m_start;
  size_t m_size;
};

// The offsets past a page boundary at which the stored member is measured.
const size_t kOffsets[] = {0, 8, 16, 2048};
// The stored archive of the sample corpus placed so that its member's data
// lies `offset` bytes past a page boundary; made once per offset.
const CPlaced& PlacedStoredArchive(size_t offset);
// That member's data.
const unsigned char* PlacedStoredData(size_t offset);

uint32_t Crc(const unsigned char* bytes, size_t size);

// A new folder of the run's own, "<prefix>-XXXXXX" under the system's
// temporary folder (TMPDIR when set); empty when none can be made.  The
// caller removes it.
std::string MakeScratchFolder(const char* prefix);

}  // namespace bench
