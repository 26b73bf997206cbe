// Writes the seed corpora of the fuzzers, one folder per fuzzer, from the
// test fixtures: the archives the tests are built on (the demo archive and
// edge-case archives laid out with the raw assembler), texts with every
// line ending and mark, enciphered archives under a known key, and sealed
// ones under a known pass phrase.
//   fuzz_make_seeds <output dir>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include <zlib.h>

#include "embedded/Seal.h"
#include "embedded/XteaCipher.h"
#include "tools/fixtures/DemoArchive.h"

namespace {

struct Seed {
  std::string name;
  std::string bytes;
};

std::string Bytes(const ZipBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<Seed> Archives() {
  std::vector<Seed> seeds;
  seeds.push_back({"demo.zip", Bytes(DemoArchiveBytes())});

  CZipWriter prefixed = DemoArchiveWriter();
  prefixed.m_prefix.assign(100, 'x');
  prefixed.m_comment = "archive comment with a false end PK\x05\x06 in it";
  seeds.push_back({"demo-prefixed.zip", Bytes(prefixed.Build())});

  std::string longText;
  for (int i = 0; i < 200; ++i) longText += "The quick brown fox\r\njumps over the lazy dog.\r\n";
  CZipWriter edge;
  edge.AddFile("long.txt", longText, 8);
  edge.AddFile("empty.txt", "");
  edge.AddFile("stamped.txt", "times", 8).localExtra =
      ZipUnixTimesExtra(7, {0, 1000000000, 2000000000});
  ZipWriterMember& other = edge.AddFile("other-block.txt", "x");
  other.localExtra = ZipBytes(8, 0x11);
  ZipBytes stamp = ZipUnixTimesExtra(1, {0});
  other.localExtra.insert(other.localExtra.end(), stamp.begin(), stamp.end());
  edge.AddFile("unix/file", "mode 0100644").externalAttributes = 0x81A40000;
  edge.AddDirectory("unix/dir/").externalAttributes = 0x41ED0000;
  ZipWriterMember& described = edge.AddFile("descriptor.txt", longText, 8);
  described.flags = 8;
  described.localCrc = 0;
  described.localCompressedSize = 0;
  described.localUncompressedSize = 0;
  edge.AddDirectory("../up/");
  edge.AddDirectory("C:/drive/");
  seeds.push_back({"edge.zip", Bytes(edge.Build())});

  seeds.push_back({"empty.zip", Bytes(CZipWriter().Build())});
  return seeds;
}

// The first byte of a text seed picks conversion, mark option and small
// capacity (see FuzzTextFile.cpp); every pair of the first two comes up.
std::vector<Seed> Texts() {
  const std::string utf16("\xFF\xFEL\0i\0n\0e\0\r\0\n\0t\0w\0o\0", 20);
  const std::vector<std::string> texts = {"one\r\ntwo\r\n\r\nthree", "a\rb\nc\n\rd\r\n\xE9t\xE9\n",
                                          std::string(300, 'z') + "\nend", utf16,
                                          "\xFF\xFEmarked\n"};
  std::vector<Seed> seeds;
  for (int options = 0; options < 16; ++options) {
    const size_t which = static_cast<size_t>(options) % texts.size();
    const char selector = static_cast<char>(options | (options * 5 % 16) << 4);
    seeds.push_back({"text-" + std::to_string(options), selector + texts[which]});
  }
  return seeds;
}

// A raw deflate stream of `plain` at `level` with `strategy`.
std::string RawDeflate(const std::string& plain, int level, int strategy) {
  z_stream s = {};
  deflateInit2(&s, level, Z_DEFLATED, -15, 8, strategy);
  std::string out(deflateBound(&s, static_cast<uLong>(plain.size())), '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  s.avail_in = static_cast<uInt>(plain.size());
  s.next_out = reinterpret_cast<Bytef*>(&out[0]);
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

// The differential inflate fuzzer reads a mode byte, size and CRC bytes,
// then a raw stream (or, in mode 3, an archive): streams of every block
// kind, each with the sizes taken three ways.
std::vector<Seed> Streams(const std::vector<Seed>& archives) {
  std::string text;
  for (int i = 0; i < 300; ++i)
    text += "line " + std::to_string(i * 7919 % 1000) + " of the text\n";
  const struct {
    const char* name;
    int level;
    int strategy;
  } kinds[] = {{"stored", 0, Z_DEFAULT_STRATEGY},
               {"fixed", 6, Z_FIXED},
               {"dynamic", 9, Z_DEFAULT_STRATEGY},
               {"huffman", 6, Z_HUFFMAN_ONLY},
               {"rle", 6, Z_RLE}};
  std::vector<Seed> seeds;
  for (const auto& kind : kinds) {
    const std::string stream = RawDeflate(text, kind.level, kind.strategy);
    for (char mode = 0; mode < 3; ++mode) {
      std::string header(8, '\0');
      header[0] = mode;
      header[1] = static_cast<char>(text.size());
      header[2] = static_cast<char>(text.size() >> 8);
      seeds.push_back({std::string(kind.name) + "-" + std::to_string(mode), header + stream});
    }
  }
  for (const Seed& seed : archives) {
    std::string header(8, '\0');
    header[0] = 3;
    seeds.push_back({seed.name, header + seed.bytes});
  }
  return seeds;
}

std::string Encipher(const std::string& plain, const unsigned char* key) {
  std::string padded = plain;
  padded.resize((plain.size() + 7) & ~size_t(7), '\0');
  std::string out(padded.size(), '\0');
  for (size_t off = 0; off < padded.size(); off += 8)
    XteaEncipherBlock(key, reinterpret_cast<const BYTE*>(padded.data() + off),
                      reinterpret_cast<BYTE*>(&out[off]));
  return out;
}

// Sealed seeds: a byte that picks the fuzzer's own pass phrase, then the
// seal of each archive and of an empty text, one salt between them.
std::vector<Seed> Sealed(const std::vector<Seed>& archives) {
  CSealKey key;
  key.SetPassPhraseText("fuzz seed pass phrase");
  const BYTE salt[kSealSaltSize] = {0x5E, 0xA1, 0x5E, 0xED, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::vector<Seed> plain = archives;
  plain.push_back({"empty.txt", ""});
  std::vector<Seed> seeds;
  for (const Seed& seed : plain) {
    std::string out(SealSealedSize(DWORD(seed.bytes.size())), '\0');
    if (!SealSeal(key, salt, kSealMinIterations, reinterpret_cast<const BYTE*>(seed.bytes.data()),
                  DWORD(seed.bytes.size()), reinterpret_cast<BYTE*>(&out[0])))
      continue;
    seeds.push_back({seed.name + ".sealed", '\0' + out});
  }
  return seeds;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && ok;
}

bool WriteFolder(const std::string& dir, const std::vector<Seed>& seeds) {
  mkdir(dir.c_str(), 0777);
  for (const Seed& seed : seeds)
    if (!WriteFile(dir + "/" + seed.name, seed.bytes)) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s <output dir>\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  mkdir(out.c_str(), 0777);
  const std::vector<Seed> archives = Archives();

  // The zip view takes a pattern from the front: a length byte and the
  // pattern, then the archive (read from its back, so the front is data in
  // front of the archive).
  std::vector<Seed> patterned;
  for (const Seed& seed : archives) {
    patterned.push_back(seed);
    patterned.push_back({"txt-" + seed.name, "\x04.TXT" + seed.bytes});
    patterned.push_back({"tem-" + seed.name, "\x03tem" + seed.bytes});
  }

  // The decrypt fuzzer reads a key, a length cut and the ciphertext.
  const unsigned char key[16] = {0x7D, 0x41, 0x19, 0xC2, 0x05, 0xE8, 0x33, 0x9A,
                                 0x6B, 0x10, 0xF4, 0x27, 0x88, 0x5C, 0xD1, 0x0E};
  const std::string keyBytes(reinterpret_cast<const char*>(key), 16);
  std::vector<Seed> enciphered;
  for (const Seed& seed : archives)
    enciphered.push_back({seed.name + ".enc", keyBytes + '\0' + Encipher(seed.bytes, key)});

  // The paths fuzzer extracts to files under a base holding a link named
  // "link": names that lead through it, climb, repeat, and a member that
  // fails its check after a good one of the same name.
  std::vector<Seed> paths = archives;
  CZipWriter targets;
  targets.AddFile("link/escape.txt", "through the link");
  targets.AddDirectory("link/made/");
  targets.AddFile("a/b/c.txt", "deep", 8);
  targets.AddFile("a/b/c.txt", "same name again");
  targets.AddFile("a/b/c.txt", "fails its check").crc = 0x1234;
  targets.AddFile("link", "onto the link itself");
  targets.AddFile("../up.txt", "climbs");
  targets.AddFile("jar-dir/", "").externalAttributes = 0;
  paths.push_back({"targets.zip", Bytes(targets.Build())});

  // The CRC fuzzer reads a starting value and a split byte before its data.
  std::vector<Seed> checksummed;
  for (const Seed& seed : archives)
    checksummed.push_back(
        {seed.name + ".crc", std::string("\xFF\xFF\xFF\xFF\x40", 5) + seed.bytes});

  const bool ok = WriteFolder(out + "/fuzz_zip_memory", archives) &&
                  WriteFolder(out + "/fuzz_zip_paths", paths) &&
                  WriteFolder(out + "/fuzz_embedded_zip", patterned) &&
                  WriteFolder(out + "/fuzz_text_file", Texts()) &&
                  WriteFolder(out + "/fuzz_decrypt", enciphered) &&
                  WriteFolder(out + "/fuzz_sealed", Sealed(archives)) &&
                  WriteFolder(out + "/fuzz_crc32", checksummed) &&
                  WriteFolder(out + "/fuzz_inflate_paths", Streams(archives));
  if (!ok) fprintf(stderr, "cannot write the seeds under %s\n", out.c_str());
  return ok ? 0 : 1;
}
