// `create` over files larger than a piece: one deflate stream made of
// pieces primed with the bytes before them, the same bytes whatever the
// workers, the first piece deciding whether a member is stored, a file that
// changes size refused, and the archive written to standard output with
// data descriptors.  Pieces are made small here, so that small files show
// what large files do.
#include "tests/pack/PackScratch.h"
#include "tools/pack/PackArchive.h"
#include "tools/pack/PackCreate.h"
#include "tools/pack/PackDeflate.h"
#include "tools/pack/PackFiles.h"
#include "tools/pack/PackPieces.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

const time_t kModified = 1614834367;
const size_t kPiece = 64 << 10;

uint16_t U16(const ZipBytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
uint32_t U32(const ZipBytes& b, size_t at) { return U16(b, at) | uint32_t(U16(b, at + 2)) << 16; }

// The method and flags of each member, by name, from the central directory.
struct Header {
  uint16_t flags;
  uint16_t method;
  uint32_t localOffset;
};
std::map<std::string, Header> CentralHeaders(const ZipBytes& archive) {
  std::map<std::string, Header> headers;
  const size_t end = archive.size() - 22;
  size_t at = U32(archive, end + 16);
  for (uint16_t i = 0; i < U16(archive, end + 10); ++i) {
    const std::string name(archive.begin() + at + 46,
                           archive.begin() + at + 46 + U16(archive, at + 28));
    headers[name] = {U16(archive, at + 8), U16(archive, at + 10), U32(archive, at + 42)};
    at += 46 + U16(archive, at + 28) + U16(archive, at + 30) + U16(archive, at + 32);
  }
  return headers;
}

class PackPieces : public ::testing::Test {
 protected:
  void Add(const std::string& name, const std::string& content) {
    m_contents[name] = content;
    m_files.Write("tree/" + name, content, kModified);
  }

  PackCreateOptions Options(unsigned jobs) {
    PackCreateOptions options;
    options.base = m_files.At("tree");
    options.inputs = {m_files.At("tree")};
    options.jobs = jobs;
    options.pieceBytes = kPiece;
    return options;
  }

  ZipBytes Pack(const PackCreateOptions& options) {
    ZipBytes bytes;
    std::string error;
    EXPECT_TRUE(PackCreateArchive(options, m_files.At("out.zip"), error)) << error;
    EXPECT_TRUE(PackReadFile(m_files.At("out.zip"), bytes, error)) << error;
    return bytes;
  }

  // Every file member through the engine against its file; the members by name.
  std::map<std::string, ZipMemberInfo> ReadBack(const ZipBytes& archive) {
    CPackArchive reader;
    std::vector<ZipMemberInfo> members;
    std::string error;
    std::map<std::string, ZipMemberInfo> byName;
    EXPECT_TRUE(reader.Open(archive, "out.zip", false, error)) << error;
    EXPECT_TRUE(reader.Members(members, error)) << error;
    for (const ZipMemberInfo& info : members) {
      ZipBytes content;
      EXPECT_TRUE(reader.Unzip(info, content, error)) << info.name << ": " << error;
      EXPECT_EQ(m_contents[info.name], std::string(content.begin(), content.end())) << info.name;
      byName[info.name] = info;
    }
    EXPECT_EQ(m_contents.size(), byName.size());
    return byName;
  }

  CPackScratch m_files;
  std::map<std::string, std::string> m_contents;
};

// A member of many pieces is one stream that inflates to the file, smaller
// than its pieces deflated apart would be; the pieces' ends and the window
// change nothing in the bytes.
TEST_F(PackPieces, ThreadsMakeOneStreamOfPiecesWithTheSameBytesWhateverTheWorkers) {
  Add("big.txt", PackTestContent(1, 5 * kPiece + 1234, false));
  Add("exact.txt", PackTestContent(2, 3 * kPiece, false));
  Add("small.txt", PackTestContent(3, 1000, false));
  Add("one-piece.txt", PackTestContent(4, kPiece, false));
  const ZipBytes one = Pack(Options(1));
  const auto members = ReadBack(one);
  for (const auto& [jobs, window] :
       std::vector<std::pair<unsigned, uint64_t>>{{4, 0}, {4, 1}, {3, 2 * kPiece + 1}, {16, 0}}) {
    PackCreateOptions options = Options(jobs);
    options.windowBytes = window;
    EXPECT_EQ(one, Pack(options)) << jobs << " jobs, window " << window;
  }
  const auto headers = CentralHeaders(one);
  for (const char* name : {"big.txt", "exact.txt", "small.txt", "one-piece.txt"}) {
    EXPECT_EQ(8, headers.at(name).method) << name;
    EXPECT_EQ(0, headers.at(name).flags & 8) << name;  // sizes in the local header
  }
  // Pieces primed with the bytes before them deflate as well as one stream
  // of zlib's at the same level (its wrapper adds 6 bytes).
  const std::string& big = m_contents["big.txt"];
  ZipBytes whole(compressBound(static_cast<uLong>(big.size())));
  uLongf wholeSize = static_cast<uLongf>(whole.size());
  ASSERT_EQ(Z_OK, compress2(whole.data(), &wholeSize, reinterpret_cast<const Bytef*>(big.data()),
                            static_cast<uLong>(big.size()), PackZlibLevel(kPackDefaultLevel)));
  EXPECT_LT(members.at("big.txt").compressedSize, (wholeSize - 6) * 1005 / 1000);
}

// Stored when the first piece does not deflate below 97 %, whatever the rest;
// deflated when it does, even over noise after it.
TEST_F(PackPieces, TheFirstPieceDecidesWhetherAMemberIsStored) {
  const struct {
    const char* name;
    std::string content;
    uint16_t method;
  } cases[] = {
      {"noise.bin", PackTestContent(5, 4 * kPiece + 7, true), 0},
      {"noise-then-text.bin",
       PackTestContent(6, kPiece, true) + PackTestContent(7, 3 * kPiece, false), 0},
      {"text-then-noise.bin",
       PackTestContent(8, kPiece, false) + PackTestContent(9, 3 * kPiece, true), 8},
      {"noise-one-piece.bin", PackTestContent(10, kPiece / 2, true), 0},
  };
  for (const auto& c : cases) {
    Add(c.name, c.content);
  }
  // Four workers take later pieces before the first is made, and so deflate
  // pieces of members that turn out stored; one worker never does.
  const ZipBytes archive = Pack(Options(4));
  EXPECT_EQ(Pack(Options(1)), archive);
  const auto members = ReadBack(archive);
  const auto headers = CentralHeaders(archive);
  for (const auto& c : cases) {
    EXPECT_EQ(c.method, headers.at(c.name).method) << c.name;
    const ZipMemberInfo& info = members.at(c.name);
    if (c.method == 0) {
      EXPECT_EQ(info.uncompressedSize, info.compressedSize) << c.name;
    } else {
      EXPECT_LT(info.compressedSize, info.uncompressedSize) << c.name;
    }
  }
  PackCreateOptions store = Options(2);
  store.store = true;
  for (const auto& [name, header] : CentralHeaders(Pack(store))) {
    EXPECT_EQ(0, header.method) << name;
  }
}

// A file over a piece but within the bound of a whole file is one piece:
// deflated whole, by libdeflate, to the very bytes of the deflater's whole
// call, its sizes in the local header; stored when its first piece looks
// like noise, whatever follows, as a file in pieces is.
TEST_F(PackPieces, FilesUpToTheWholeBoundAreDeflatedWhole) {
  Add("text.txt", PackTestContent(20, 3 * kPiece + 11, false));
  Add("noise-then-text.bin",
      PackTestContent(21, kPiece, true) + PackTestContent(22, 2 * kPiece, false));
  Add("past.txt", PackTestContent(23, 4 * kPiece + 1, false));
  PackCreateOptions options = Options(3);
  options.wholeBytes = 4 * kPiece;
  const ZipBytes archive = Pack(options);
  const auto headers = CentralHeaders(archive);
  const auto members = ReadBack(archive);
  const std::string& text = m_contents["text.txt"];
  CPackDeflater deflater(kPackDefaultLevel);
  ZipBytes whole;
  size_t length = 0;
  ASSERT_TRUE(deflater.Whole(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                             whole, length));
  const Header& header = headers.at("text.txt");
  EXPECT_EQ(8, header.method);
  EXPECT_EQ(0, header.flags & 8);
  ASSERT_EQ(length, members.at("text.txt").compressedSize);
  const size_t data = header.localOffset + 30 + U16(archive, header.localOffset + 26) +
                      U16(archive, header.localOffset + 28);
  EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(length),
                         archive.begin() + static_cast<ptrdiff_t>(data)));
  EXPECT_EQ(0, headers.at("noise-then-text.bin").method);
  // Past the bound, pieces again: the same bytes as with pieces alone.
  EXPECT_EQ(8, headers.at("past.txt").method);
  PackCreateOptions pieces = Options(3);
  const auto pieceMembers = ReadBack(Pack(pieces));
  EXPECT_EQ(pieceMembers.at("past.txt").compressedSize, members.at("past.txt").compressedSize);
  EXPECT_NE(pieceMembers.at("text.txt").compressedSize, members.at("text.txt").compressedSize);
}

TEST(PackWorthDeflating, NeedsLessThan97PercentOfTheStoredSize) {
  const struct {
    size_t deflated, stored;
    bool worth;
  } cases[] = {{969, 1000, true}, {970, 1000, false},       {1001, 1000, false},
               {0, 1, true},      {1017118, 1048576, true}, {1017119, 1048576, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.worth, PackWorthDeflating(c.deflated, c.stored)) << c.deflated << "/" << c.stored;
  }
}

// The deflater's pieces, made apart in any order, joined in order: one raw
// stream that zlib inflates to the content, ending at its last piece; with
// noise stored, the pieces of noise cost 5 bytes a block of 65,535.
TEST(PackDeflater, PiecesJoinIntoOneStream) {
  const std::string text = PackTestContent(11, 200000, false) + PackTestContent(12, 150000, true);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t piece = 70000;
  for (const bool noiseStored : {false, true}) {
    ZipBytes stream;
    for (size_t at = 0; at < text.size(); at += piece) {
      CPackDeflater deflater(kPackDefaultLevel);  // a deflater of its own, as on another worker
      ZipBytes out;
      size_t length = 0;
      const size_t primer = std::min(at, kPackDictionaryBytes);
      const size_t size = std::min(piece, text.size() - at);
      ASSERT_TRUE(deflater.Piece(bytes + at, primer, size, at + size == text.size(), noiseStored,
                                 out, length));
      if (noiseStored && at >= 210000) {  // pieces of noise only
        EXPECT_EQ(size + 10, length) << at;
      }
      stream.insert(stream.end(), out.begin(), out.begin() + static_cast<ptrdiff_t>(length));
    }
    stream.push_back(0xAA);  // past the stream's end: not read
    std::string back(text.size() + 10, '\0');
    z_stream z = {};
    ASSERT_EQ(Z_OK, inflateInit2(&z, -15));
    z.next_in = stream.data();
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(&back[0]);
    z.avail_out = static_cast<uInt>(back.size());
    EXPECT_EQ(Z_STREAM_END, inflate(&z, Z_FINISH)) << noiseStored;
    EXPECT_EQ(1u, z.avail_in) << noiseStored;
    back.resize(z.total_out);
    inflateEnd(&z);
    EXPECT_EQ(text, back) << noiseStored;
  }
}

TEST(PackLooksLikeNoise, OnlyBytesSpreadEvenly) {
  const std::string noise = PackTestContent(16, 1 << 20, true);
  std::string halfNoise = noise;  // every other byte one value: 4.5 bits a byte
  for (size_t i = 0; i < halfNoise.size(); i += 2) {
    halfNoise[i] = 'a';
  }
  std::string fewValues = noise;  // 128 values: 7 bits a byte
  for (char& c : fewValues) {
    c = static_cast<char>(c & 0x7F);
  }
  const struct {
    const char* what;
    std::string data;
    bool noise;
  } cases[] = {
      {"noise", noise, true},
      {"noise, a short run", noise.substr(0, 70000), true},
      {"too short to tell", noise.substr(0, 65535), false},
      {"text", PackTestContent(17, 1 << 20, false), false},
      {"half noise", halfNoise, false},
      {"128 values", fewValues, false},
      {"zeros", std::string(1 << 20, '\0'), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.noise, PackLooksLikeNoise(reinterpret_cast<const unsigned char*>(c.data.data()),
                                          c.data.size()))
        << c.what;
  }
}

TEST(PackReadPiece, ReadsAPieceAndRefusesAFileThatIsNotAsListed) {
  CPackScratch files;
  files.Write("ten.txt", "0123456789", kModified);
  files.MakeFolder("folder", kModified);
  const struct {
    const char* file;
    uint64_t offset;
    size_t length;
    bool atEnd;
    const char* read;   // what is read, or null
    const char* error;  // the error's end
  } cases[] = {
      {"ten.txt", 0, 10, true, "0123456789", nullptr},
      {"ten.txt", 3, 4, false, "3456", nullptr},
      {"ten.txt", 6, 4, true, "6789", nullptr},
      {"ten.txt", 6, 3, true, nullptr, "ten.txt: changed size while it was packed"},   // grown
      {"ten.txt", 6, 5, false, nullptr, "ten.txt: changed size while it was packed"},  // shrunk
      {"ten.txt", 20, 1, false, nullptr, "ten.txt: changed size while it was packed"},
      {"folder", 0, 1, true, nullptr, "folder: is a folder, not a file"},
      {"gone.txt", 0, 1, true, nullptr, "gone.txt: No such file or directory"},
  };
  for (const auto& c : cases) {
    std::string into(c.length, '\0');
    std::string error;
    const bool ok = PackReadPiece(files.At(c.file), c.offset, c.length, c.atEnd,
                                  reinterpret_cast<unsigned char*>(&into[0]), error);
    EXPECT_EQ(c.read != nullptr, ok) << c.file << " at " << c.offset << ": " << error;
    if (c.read != nullptr) {
      EXPECT_EQ(c.read, into);
    } else {
      EXPECT_EQ(error.size() - strlen(c.error), error.rfind(c.error)) << error;
    }
  }
}

// Standard output in place of the file descriptor 1 for one call.
class CStandardOutputTo {
 public:
  explicit CStandardOutputTo(int fd) : m_saved(dup(1)) {
    std::fflush(stdout);
    dup2(fd, 1);
  }
  ~CStandardOutputTo() {
    std::fflush(stdout);
    dup2(m_saved, 1);
    close(m_saved);
  }

 private:
  int m_saved;
};

// To standard output, which may not seek, a member in pieces has its sizes
// after its data (bit 3); a member of one piece has them in its header as
// in a file.  The data are the same bytes as in the file.
TEST_F(PackPieces, WritesToStandardOutputWithDataDescriptors) {
  Add("big.txt", PackTestContent(13, 3 * kPiece + 5, false));
  Add("noise.bin", PackTestContent(14, 2 * kPiece, true));
  Add("small.txt", PackTestContent(15, 500, false));
  const ZipBytes inFile = Pack(Options(3));
  const std::string path = m_files.At("stdout.zip");
  std::string error;
  {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    CStandardOutputTo redirect(fd);
    close(fd);
    ASSERT_TRUE(PackCreateArchive(Options(3), "-", error)) << error;
  }
  ZipBytes piped;
  ASSERT_TRUE(PackReadFile(path, piped, error)) << error;
  const auto members = ReadBack(piped);
  const auto headers = CentralHeaders(piped);
  const auto fileHeaders = CentralHeaders(inFile);
  EXPECT_EQ(8, headers.at("big.txt").flags & 8);
  EXPECT_EQ(8, headers.at("noise.bin").flags & 8);
  EXPECT_EQ(0, headers.at("small.txt").flags & 8);
  for (const char* name : {"big.txt", "noise.bin"}) {
    const ZipMemberInfo& info = members.at(name);
    const size_t local = headers.at(name).localOffset;
    EXPECT_EQ(0u, U32(piped, local + 14) | U32(piped, local + 18) | U32(piped, local + 22)) << name;
    const size_t data = local + 30 + U16(piped, local + 26) + U16(piped, local + 28);
    const size_t descriptor = data + info.compressedSize;
    EXPECT_EQ(0x08074B50u, U32(piped, descriptor)) << name;
    EXPECT_EQ(info.compressedSize, U32(piped, descriptor + 8)) << name;
    EXPECT_EQ(info.uncompressedSize, U32(piped, descriptor + 12)) << name;
    const size_t fileData = fileHeaders.at(name).localOffset + 30 +
                            U16(inFile, fileHeaders.at(name).localOffset + 26) +
                            U16(inFile, fileHeaders.at(name).localOffset + 28);
    EXPECT_TRUE(
        std::equal(piped.begin() + data, piped.begin() + descriptor, inFile.begin() + fileData))
        << name;
    EXPECT_EQ(U32(piped, descriptor + 4), U32(inFile, fileHeaders.at(name).localOffset + 14))
        << name;
  }
}

TEST_F(PackPieces, RefusesToWriteToATerminal) {
  Add("small.txt", "x");
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(0, grantpt(master));
  ASSERT_EQ(0, unlockpt(master));
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  std::string error;
  bool ok;
  {
    CStandardOutputTo redirect(terminal);
    ok = PackCreateArchive(Options(1), "-", error);
  }
  close(terminal);
  close(master);
  EXPECT_FALSE(ok);
  EXPECT_NE(std::string::npos, error.find("will not write an archive to a terminal")) << error;
}

}  // namespace
