// The extraction, decipher, seal, digest and demo-sized workloads of the benchmark
// timed in the 32-bit Windows build (run under Wine), with the limits they
// are held to and our one-block XTEA path beside the multi-block one.
//   pandrel_bench_win32 [--check | --files]
// With --files only the extraction to files by name is timed.
// With --check the exit status is 1 when DecryptBuffer on 2,024 bytes is not
// at least three times as fast as deciphering one block at a time, or when
// the whole-member extraction of a deflated 64 MiB corpus is not at least
// twice as fast as zlib's bare inflate of it.
#include <libdeflate.h>
#include <windows.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bench/Corpora.h"
#include "bench/win32/Timing.h"
#include "bench/win32/WinBenchFiles.h"
#include "bench/win32/WinInPlace.h"
#include "embedded/EmbeddedZip.h"
#include "embedded/EncryptedEmbeddedFile.h"
#include "embedded/Md5Digest.h"
#include "embedded/SealedEmbeddedFile.h"
#include "embedded/XteaCipher.h"
#include "tools/fixtures/DemoArchive.h"
#include "zipreader/ZipArchive.h"
#include "zipreader/ZipCrc32.h"

namespace {

using winbench::Time;
using winbench::Timed;

// The result names and the printed labels say "16MiB" as fixed text, so they must change together
// with this value.
const size_t kCorpusSize = 16u << 20;
// The extraction's corpora, as natively.
const size_t kExtractSize = 64u << 20;
const int kRounds = 5;
// TimeExtraction builds result names such as "/o8" from these, and main builds the same names to
// look them up, so both must go on using this one list.
const size_t kOffsets[] = {0, 8, 16, 2048};
const BYTE kKey[16] = {0x7D, 0x41, 0x19, 0xC2, 0x05, 0xE8, 0x33, 0x9A,
                       0x6B, 0x10, 0xF4, 0x27, 0x88, 0x5C, 0xD1, 0x0E};
const double kRatioTarget = 3.0;
const double kWholeTarget = 2.0;

typedef std::vector<unsigned char> Bytes;

// Bytes in a block of their own, byte `anchor` of them `offset` bytes past
// a 4096-byte boundary.
class CPlaced {
 public:
  // The start is moved forward by 0 to 4095 bytes, which the 8192 spare bytes cover. With the
  // anchor at 100 past a boundary and offset 8, the shift is (8 + 8192 - 100) % 4096 = 4004, and
  // 100 + 4004 = 4104 is 8 past the next boundary. Adding two pages keeps the difference positive
  // before the remainder is taken.
  CPlaced(const Bytes& bytes, size_t anchor, size_t offset) : m_block(bytes.size() + 8192) {
    const size_t base = reinterpret_cast<uintptr_t>(m_block.data()) + anchor;
    m_start = m_block.data() + (offset + 2 * 4096 - base % 4096) % 4096;
    memcpy(m_start, bytes.data(), bytes.size());
  }
  unsigned char* data() { return m_start; }

 private:
  Bytes m_block;
  // Points into m_block, so a copy of the object would still point into the original's block.
  unsigned char* m_start;
};

// The archive has one member, so it is member 0 and its local header begins at byte 0; the
// extraction functions and the two header readers below rely on both. Method 8 is deflate and 0 is
// stored.
Bytes Archive(const Bytes& content, uint16_t method) {
  CZipWriter writer;
  writer.AddFile("big.bin", content, method);
  return writer.Build();
}

// A ZIP local header has 30 fixed bytes, then the name and the extra field, whose lengths are
// little-endian at 26 and 28. For "big.bin" without an extra field the data starts at 30 + 7 = 37.
size_t DataOffset(const Bytes& archive) {
  return 30 + (archive[26] | archive[27] << 8) + (archive[28] | archive[29] << 8);
}
size_t DataSize(const Bytes& archive) {
  // The compressed size, little-endian at byte 18 of the local header. The top byte is widened to
  // size_t first, because shifting it as an int could reach the sign bit.
  return archive[18] | archive[19] << 8 | archive[20] << 16 | size_t(archive[21]) << 24;
}

// As CEmbeddedZip::UnzipMember calls the engine: the member into a block with
// room to spare, then a second call that completes it and checks the CRC.
bool Extract(const unsigned char* archive, size_t size, unsigned char* out, size_t expected) {
  ZipHandle* handle = ZipOpenArchive(archive, static_cast<DWORD>(size), ZipIoMemory);
  if (handle == nullptr) return false;
  ZipMemberInfo info;
  // `out` must have room for expected + 2 bytes. The chain depends on its order: the first
  // extraction must report data pending even though it was offered more room than the member
  // needs, and only then does the second call finish the member. Any other status fails the run.
  const bool ok =
      ZipGetMember(handle, 0, &info) == ZipSuccess && info.uncompressedSize == expected &&
      ZipExtractMember(handle, 0, out, DWORD(expected) + 2, ZipIoMemory) == ZipDataPending &&
      ZipExtractMember(handle, 0, out + expected, 2, ZipIoMemory) == ZipSuccess;
  ZipCloseArchive(handle);
  return ok;
}

// The piecewise path: 1 MiB at a time, each piece where it belongs.
bool ExtractPieces(const unsigned char* archive, size_t size, unsigned char* out, size_t expected) {
  ZipHandle* handle = ZipOpenArchive(archive, static_cast<DWORD>(size), ZipIoMemory);
  if (handle == nullptr) return false;
  ZipMemberInfo info;
  bool ok = ZipGetMember(handle, 0, &info) == ZipSuccess && info.uncompressedSize == expected;
  const DWORD piece = 1u << 20;
  DWORD delivered = 0;
  ZipStatus status = ZipInflateError;
  // Each call asks for 1 MiB or for what is left, so 64 MiB takes 64 calls. Pending data keeps the
  // loop going, and any other status ends it; only ZipSuccess then counts, so an error in the
  // middle fails the whole run.
  while (ok) {
    const DWORD left = info.uncompressedSize - delivered;
    const DWORD count = left < piece ? left : piece;
    status = ZipExtractMember(handle, 0, out + delivered, count, ZipIoMemory);
    delivered += count;
    if (status != ZipDataPending) break;
  }
  ZipCloseArchive(handle);
  return ok && status == ZipSuccess;
}

bool BareLibdeflate(libdeflate_decompressor* decompressor, const Bytes& archive, unsigned char* out,
                    size_t expected) {
  // With a null pointer for the actual size, libdeflate reports success only when the output is
  // exactly `expected` bytes, so a short result fails without a further test.
  return libdeflate_deflate_decompress(decompressor, archive.data() + DataOffset(archive),
                                       DataSize(archive), out, expected,
                                       nullptr) == LIBDEFLATE_SUCCESS;
}

bool BareInflate(const Bytes& archive, unsigned char* out, size_t room, size_t expected) {
  // Zeroed, so that zlib finds null allocator pointers and uses its own allocation functions.
  z_stream stream{};
  // Negative window bits mean raw deflate with a 32 KiB window, as ZIP members hold it: no zlib
  // header and no check value. Nothing is checksummed here, whereas Extract also has the CRC to
  // verify.
  if (inflateInit2(&stream, -15) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(archive.data() + DataOffset(archive));
  stream.avail_in = static_cast<uInt>(DataSize(archive));
  stream.next_out = out;
  stream.avail_out = static_cast<uInt>(room);
  // All the input and enough room are given at once, so a single call must reach the end of the
  // stream; running out of either gives another result and fails the run.
  const int result = inflate(&stream, Z_FINISH);
  const bool ok = result == Z_STREAM_END && stream.total_out == expected;
  inflateEnd(&stream);
  return ok;
}

void TimeExtraction(std::vector<Timed>& results) {
  const struct {
    const char* name;
    Bytes (*make)(size_t);
  } corpora[] = {{"text", bench::MakeTextCorpus},
                 {"binary", bench::MakeBinaryCorpus},
                 {"sample", bench::MakeSampleCorpus}};
  // One output block serves every corpus and every engine, so allocating it is not part of the
  // timed work. The spare 4096 bytes cover the 2 extra bytes that Extract offers the engine.
  Bytes out(kExtractSize + 4096, 0);
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  for (const auto& corpus : corpora) {
    const Bytes content = corpus.make(kExtractSize);
    const Bytes archive = Archive(content, 8);
    printf("corpus %-7s %u bytes, deflated to %.1f %%\n", corpus.name, unsigned(content.size()),
           100.0 * DataSize(archive) / content.size());
    const std::string name = corpus.name;
    const auto extract = [&] {
      return Extract(archive.data(), archive.size(), out.data(), kExtractSize);
    };
    const auto pieces = [&] {
      return ExtractPieces(archive.data(), archive.size(), out.data(), kExtractSize);
    };
    const auto inflate = [&] { return BareInflate(archive, out.data(), out.size(), kExtractSize); };
    const auto libdeflate = [&] {
      return BareLibdeflate(decompressor, archive, out.data(), kExtractSize);
    };
    // Used in the checks alone: comparing 64 MiB inside the timed work would add its own cost to
    // each engine's time.
    const auto same = [&] { return memcmp(out.data(), content.data(), kExtractSize) == 0; };
    Time(
        "extract/deflated/" + name, double(kExtractSize), [&] { return extract() && same(); },
        extract, kRounds, results);
    Time(
        "extract/deflated-pieces/" + name, double(kExtractSize), [&] { return pieces() && same(); },
        pieces, kRounds, results);
    Time(
        "limit/inflate/" + name, double(kExtractSize), [&] { return inflate() && same(); }, inflate,
        kRounds, results);
    Time(
        "limit/libdeflate/" + name, double(kExtractSize), [&] { return libdeflate() && same(); },
        libdeflate, kRounds, results);
    // The stored member and its limits are timed for the sample corpus only.
    if (name != "sample") continue;
    const Bytes stored = Archive(content, 0);
    // zlib's CRC serves as the reference, independent of the ZipCrc32 that is timed against it
    // below.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, content.data(), uInt(content.size())));
    for (size_t offset : kOffsets) {
      // The anchor is the member's data, not the archive's start, so it is the bytes to be copied
      // that lie `offset` past a page boundary.
      CPlaced placed(stored, DataOffset(stored), offset);
      // The output gets the same offset as the input, so source and target are equally aligned in
      // both the extraction and the memcpy limit.
      CPlaced target(Bytes(kExtractSize + 4096), 0, offset);
      const unsigned char* data = placed.data() + DataOffset(stored);
      const std::string at = "/o" + std::to_string(offset);
      const auto extractStored = [&] {
        return Extract(placed.data(), stored.size(), target.data(), kExtractSize);
      };
      Time(
          "extract/stored" + at, double(kExtractSize),
          [&] {
            return extractStored() && memcmp(target.data(), content.data(), kExtractSize) == 0;
          },
          extractStored, kRounds, results);
      Time(
          "limit/memcpy" + at, double(kExtractSize),
          [&] {
            memcpy(target.data(), data, kExtractSize);
            // The check is also the timed work here, so it reads one byte from the middle, which
            // costs next to nothing beside the copy.
            return target.data()[kExtractSize / 2] == content[kExtractSize / 2];
          },
          kRounds, results);
      Time(
          "limit/crc-ours" + at, double(kExtractSize),
          [&] { return ZipCrc32(0, data, kExtractSize) == crc; }, kRounds, results);
    }
  }
  libdeflate_free_decompressor(decompressor);
}

// Reads back the deciphered bytes of the object.
class CProbe : public CEncryptedEmbeddedFile {
 public:
  const BYTE* Buffer() const { return m_pBuffer; }
};

// The one-block path: what DecryptBuffer does, but XteaDecipherBlock for
// each block in turn.
bool DecipherOneBlockAtATime(const BYTE* source, size_t length, Bytes& expected) {
  // Rounds up to whole blocks: 17 becomes 24, while 2024 = 253 * 8 stays as it is.
  const size_t padded = (length + 7) & ~size_t(7);
  BYTE* plain = new (std::nothrow) BYTE[padded];
  if (plain == nullptr) return false;
  for (size_t off = 0; off + 8 <= length; off += 8)
    XteaDecipherBlock(kKey, source + off, plain + off);
  // The last partial block is filled up with zeros. With a length of 20, 20 / 8 * 8 = 16, so the 4
  // bytes from 16 on are copied and deciphered as one block. Both lengths timed below are
  // multiples of 8 and skip this step.
  if (length % 8 != 0) {
    BYTE last[8] = {0};
    memcpy(last, source + length / 8 * 8, length % 8);
    XteaDecipherBlock(kKey, last, plain + length / 8 * 8);
  }
  // An empty `expected` makes this call the one that records the plain text; later calls compare
  // with it. Only `length` bytes count, not the padding.
  const bool same = expected.empty() || memcmp(plain, expected.data(), length) == 0;
  if (expected.empty()) expected.assign(plain, plain + length);
  delete[] plain;
  return same;
}

void TimeDecipher(std::vector<Timed>& results) {
  const Bytes cipher = bench::MakeSampleCorpus(kCorpusSize);
  for (size_t length : {size_t(2024), kCorpusSize}) {
    const std::string size = length == 2024 ? "2024B" : "16MiB";
    Bytes expected;
    // Fills `expected` before any timing, so that both workloads below compare against the
    // one-block result.
    DecipherOneBlockAtATime(cipher.data(), length, expected);
    // Declared before `file`, so it still exists when `file` is destroyed.
    BYTE holder[1] = {0};
    CProbe file;
    file.AttachBuffer(holder, 1);
    Time(
        "xtea/" + size + "/DecryptBuffer", double(length),
        [&] {
          // Both paths compare their output inside the timed work, so the ratio between them
          // carries that cost on both sides. Buffer is read only after DecryptBuffer has
          // succeeded.
          return file.DecryptBuffer(cipher.data(), int(length), kKey) &&
                 memcmp(file.Buffer(), expected.data(), length) == 0;
        },
        kRounds, results);
    Time(
        "xtea/" + size + "/one-block", double(length),
        [&] { return DecipherOneBlockAtATime(cipher.data(), length, expected); }, kRounds, results);
  }
}

// Sealed resources through CNG: one small resource opened at the default
// count with a fresh key object (the derivation is the cost), and 16 MiB
// under a key object that has derived already (AES-GCM's rate).
void TimeSeal(std::vector<Timed>& results) {
  const Bytes plain = bench::MakeSampleCorpus(kCorpusSize);
  const BYTE salt[kSealSaltSize] = {0xB7, 0x01, 0x22, 0x93, 0x44, 0xA5, 0x16, 0x07,
                                    0xC8, 0x59, 0x3A, 0xEB, 0x0C, 0x9D, 0x6E, 0xFF};
  const char phrase[] = "benchmark pass phrase";
  for (DWORD iterations : {kSealDefaultIterations, kSealMinIterations}) {
    // The iteration count picks the case: the default count goes with 4 KB, the minimum count with
    // 16 MiB.
    const bool small = iterations == kSealDefaultIterations;
    const DWORD length = small ? 4096 : DWORD(kCorpusSize);
    CSealKey sealer, key;
    Bytes sealed(SealSealedSize(length));
    // If the sealed bytes cannot be made, the case adds no result, and a ratio that needs it shows
    // 0.
    if (!sealer.SetPassPhraseText(phrase) || !key.SetPassPhraseText(phrase) ||
        !SealSeal(sealer, salt, iterations, plain.data(), length, sealed.data()))
      continue;
    const auto open = [&](CSealKey& with) {
      CSealedEmbeddedFile file;
      return file.OpenSealedBytes(sealed.data(), DWORD(sealed.size()), with) != FALSE;
    };
    // Runs once before the timing and opens with `key`, so for the 16 MiB case the derivation is
    // already done when open(key) is timed. It also compares the whole plain text, which the timed
    // runs do not.
    const auto check = [&] {
      CSealedEmbeddedFile file;
      if (!file.OpenSealedBytes(sealed.data(), DWORD(sealed.size()), key)) return false;
      // The detached buffer belongs to the caller, who must release it with delete[].
      BYTE* bytes = file.DetachBuffer();
      const bool same = memcmp(bytes, plain.data(), length) == 0;
      delete[] bytes;
      return same;
    };
    if (small)
      Time(
          "seal/open 4 KB at 600000 iterations", 0, check,
          [&] {
            // A new key object in each run makes each run pay for the derivation; reusing `key`
            // would leave only the opening of 4 KB.
            CSealKey fresh;
            return fresh.SetPassPhraseText(phrase) && open(fresh);
          },
          kRounds, results);
    else
      Time(
          "seal/16MiB/open, key derived", double(length), check, [&] { return open(key); }, kRounds,
          results);
  }
}

void TimeDigest(std::vector<Timed>& results) {
  const Bytes bulk = bench::MakeSampleCorpus(kCorpusSize);
  CMd5Digest reference;
  reference.Update(bulk.data(), int(bulk.size()));
  reference.Final();
  const std::string bulkHex = reference.GetHexDigest();
  Time(
      "md5/16MiB", double(kCorpusSize),
      [&] {
        // A new object for each run, so no state is carried over from the run before.
        CMd5Digest digest;
        digest.Update(bulk.data(), int(bulk.size()));
        return digest.Final() != nullptr && bulkHex == digest.GetHexDigest();
      },
      kRounds, results);
  // The digest itself is checked by the tests (against OpenSSL natively);
  // here every run must give the same 32 digits.
  CMd5Digest phrase;
  phrase.DigestString("TwelveOtterSongs!");
  const std::string phraseHex = phrase.GetHexDigest();
  Time(
      "md5/17B+hex", 0,
      [&] {
        // The same object is used again in each run, so the digits match only if DigestString
        // starts afresh each time.
        return phrase.DigestString("TwelveOtterSongs!") != nullptr &&
               phraseHex == phrase.GetHexDigest() && phraseHex.size() == 32;
      },
      kRounds, results);
}

void TimeDemo(std::vector<Timed>& results) {
  // Lives until the function ends, because the CEmbeddedZip objects in the runs below are attached
  // to these bytes.
  Bytes archive = DemoArchiveBytes();
  const int length = int(archive.size());
  Time(
      "demo/open 2 KB archive", 0,
      [&] {
        // The object is made anew inside the run here and in the two workloads below, so their
        // times include attaching the archive and destroying the object.
        CEmbeddedZip zip;
        zip.AttachBuffer(archive.data(), length);
        return zip.GetMemberCount() == 11;
      },
      kRounds, results);
  Time(
      "demo/open and list 11", 0,
      [&] {
        CEmbeddedZip zip;
        zip.AttachBuffer(archive.data(), length);
        ZipMemberInfo info;
        int listed = 0;
        for (int i = 0; i < 11; ++i) listed += zip.GetMemberInfo(i, &info) ? 1 : 0;
        return listed == 11;
      },
      kRounds, results);
  Time(
      "demo/open and unzip one", 0,
      [&] {
        CEmbeddedZip zip;
        zip.AttachBuffer(archive.data(), length);
        BYTE* member = zip.UnzipMember(1);
        const bool ok = member != nullptr && memcmp(member, kDemoLine1, 17) == 0;
        // This block is released with free, unlike the detached buffer in TimeSeal; free also
        // accepts the null of a failed unzip.
        free(member);
        return ok;
      },
      kRounds, results);
}

double Ratio(const std::vector<Timed>& results, const std::string& slower,
             const std::string& faster) {
  const double a = winbench::Seconds(results, slower), b = winbench::Seconds(results, faster);
  // Gives 0 when either workload has no result, which also avoids a division by zero. As 0 is
  // below both targets, a workload that failed its check counts as a missed target.
  return a > 0 && b > 0 ? a / b : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool check = argc > 1 && strcmp(argv[1], "--check") == 0;
  std::vector<Timed> results;
  // Returns before any ratio is computed, since the workloads they need are not run in this mode.
  if (argc > 1 && strcmp(argv[1], "--files") == 0) {
    TimeFiles(results);
    winbench::PrintTable(results);
    return 0;
  }
  TimeFiles(results);
  TimeDecipher(results);
  TimeSeal(results);
  TimeDigest(results);
  TimeDemo(results);
  TimeExtraction(results);
  TimeInPlace(results);
  printf("\n");
  winbench::PrintTable(results);

  printf("\n%-64s %9s\n", "ratio (time of first / time of second)", "measured");
  // The slower path is named first: 9 us for one block at a time against 3 us for DecryptBuffer
  // gives 3.0, which just meets the target.
  const double multi = Ratio(results, "xtea/2024B/one-block", "xtea/2024B/DecryptBuffer");
  // The comparison uses the full value and not the printed one, so 2.9996 is shown as 3.000 and
  // still reported as missed.
  printf("%-64s %9.3f >= %.2f  %s\n", "xtea 2024 B: one-block / DecryptBuffer", multi, kRatioTarget,
         multi >= kRatioTarget ? "met" : "MISSED");
  printf("%-64s %9.3f\n", "xtea 16 MiB: one-block / DecryptBuffer",
         Ratio(results, "xtea/16MiB/one-block", "xtea/16MiB/DecryptBuffer"));
  printf("%-64s %9.3f\n", "16 MiB: sealed open (key already derived) / xtea DecryptBuffer",
         Ratio(results, "seal/16MiB/open, key derived", "xtea/16MiB/DecryptBuffer"));
  // One corpus below the target is enough to turn this false for good.
  bool wholeMet = true;
  for (const char* corpus : {"text", "binary", "sample"}) {
    const std::string label = std::string("extract deflated ") + corpus + ": ";
    const std::string ours = std::string("extract/deflated/") + corpus;
    // zlib's time over ours: 400 ms against 160 ms gives 2.5, which meets the target of 2.
    const double zlib = Ratio(results, std::string("limit/inflate/") + corpus, ours);
    printf("%-64s %9.3f >= %.2f  %s\n", (label + "bare zlib inflate / ours").c_str(), zlib,
           kWholeTarget, zlib >= kWholeTarget ? "met" : "MISSED");
    wholeMet = wholeMet && zlib >= kWholeTarget;
    printf("%-64s %9.3f\n", (label + "bare libdeflate / ours").c_str(),
           Ratio(results, std::string("limit/libdeflate/") + corpus, ours));
    printf("%-64s %9.3f\n", (label + "bare zlib inflate / ours in pieces").c_str(),
           Ratio(results, std::string("limit/inflate/") + corpus,
                 std::string("extract/deflated-pieces/") + corpus));
  }
  printf("%-64s %9.3f\n", "in place: open of a copy / open in place",
         Ratio(results, "in-place/open copy", "in-place/open"));
  printf("%-64s %9.3f\n", "in place: unzipping, 1 thread / 8 threads (the rate's ratio)",
         Ratio(results, "in-place/unzip 1 thread", "in-place/unzip 8 threads"));
  // memcpy is the limit here, so its time over ours falls below 1 when the extraction is the
  // slower of the two.
  for (size_t offset : kOffsets) {
    const std::string at = "/o" + std::to_string(offset);
    printf("%-64s %9.3f\n",
           ("extract stored at offset " + std::to_string(offset) + ": memcpy / ours").c_str(),
           Ratio(results, "limit/memcpy" + at, "extract/stored" + at));
  }
  // The condition groups as (check && (...)) ? 1 : 0, so without --check a missed target is
  // printed but leaves the exit status at 0. The ratios printed without a target never affect it.
  return check && (multi < kRatioTarget || !wholeMet) ? 1 : 0;
}
