// Both inflaters on every input: a deflated member read whole from its
// first byte goes through libdeflate (the whole path), the same member read
// with the whole path turned off goes through zlib in pieces.  Every result
// of every read, and the end of the read, must be the same, and so must
// the bytes when the member comes out whole; the public extraction must
// give the statuses those results stand for.  The one difference allowed
// is the whole path's documented leniency: a stream that breaks a rule
// only zlib checks, decoded to the declared size and CRC-32.
//
// Input: a mode byte, three size bytes, four CRC bytes, then a raw deflate
// stream that becomes the one member of an archive.  The mode says where
// the member's declared size and CRC-32 come from: the input's bytes,
// zlib's or libdeflate's own reading of the stream (the size moved by a
// signed delta, the CRC flipped on request), or, in the last mode, the
// stream bytes are a whole archive and every member is read both ways.
#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/zipwriter/ZipWriter.h"
#include "zipreader/ZipMemberReader.h"

namespace {

// Declared sizes beyond this are cut to it: the read is done into a buffer
// of the declared size.
const uint32_t kSizeLimit = 1u << 20;
const size_t kHeader = 8;

void Check(bool condition) {
  if (!condition) abort();
}

uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// What one read of a member from its first byte gave.
struct Run {
  std::vector<int32_t> results;  // every ReadMemberData result, the last <= 0
  int32_t end = 0;               // EndMemberRead
  ZipBytes bytes;                // what the reads delivered
  std::string zlibMessage;       // zlib's reason, when it refused the stream
};

// Reads member `index` into a buffer a little larger than its declared
// size, as extraction into memory does, to its end.
Run ReadMember(ZipArchiveState* state, int index, bool wholePath) {
  Run run;
  if (!PositionOnMember(state, index) || BeginMemberRead(state) != ReaderOk) {
    run.end = -1;
    return run;
  }
  if (!wholePath) state->openMember->readStarted = TRUE;
  const DWORD declared = state->openMember->uncompressedLeft;
  const DWORD length = (declared < kSizeLimit ? declared : kSizeLimit) + 7;
  std::vector<BYTE> buffer(length);
  for (int guard = 0; guard < 64; ++guard) {
    const int32_t got = ReadMemberData(state, buffer.data(), length);
    run.results.push_back(got);
    if (got <= 0) break;
    run.bytes.insert(run.bytes.end(), buffer.begin(), buffer.begin() + got);
  }
  const char* message = state->openMember->stream.msg;
  if (message != nullptr) run.zlibMessage = message;
  run.end = EndMemberRead(state);
  return run;
}

bool Whole(const Run& run) {
  return !run.results.empty() && run.results.back() == 0 && run.end == ReaderOk;
}

// zlib's checks that libdeflate's decoder does not make.
bool OnlyZlibRefuses(const std::string& message) {
  static const char* const kMessages[] = {"too many length or distance symbols",
                                          "invalid code lengths set",
                                          "invalid bit length repeat",
                                          "invalid literal/lengths set",
                                          "invalid distances set",
                                          "invalid literal/length code",
                                          "invalid distance code"};
  for (const char* known : kMessages)
    if (message == known) return true;
  return false;
}

// The public statuses that the reader's results stand for.
std::vector<ZipStatus> Statuses(const Run& run) {
  std::vector<ZipStatus> statuses;
  for (size_t i = 0; i < run.results.size(); ++i) {
    if (run.results[i] > 0) {
      statuses.push_back(ZipDataPending);
    } else {
      statuses.push_back(run.results[i] == 0 && run.end != ReaderCrcMismatch ? ZipSuccess
                                                                             : ZipInflateError);
    }
  }
  return statuses;
}

std::vector<ZipStatus> Extract(ZipHandle* handle, int index, DWORD length) {
  std::vector<BYTE> buffer(length);
  std::vector<ZipStatus> statuses;
  for (int guard = 0; guard < 64; ++guard) {
    statuses.push_back(ZipExtractMember(handle, index, buffer.data(), length, ZipIoMemory));
    if (statuses.back() != ZipDataPending) break;
  }
  return statuses;
}

void Compare(const ZipBytes& archive) {
  int32_t status = 0;
  ZipSource* source =
      OpenZipSource(archive.data(), static_cast<DWORD>(archive.size()), ZipIoMemory, &status);
  if (source == nullptr) return;
  ZipArchiveState* state = OpenCentralDirectory(source, &status);
  if (state == nullptr) return;
  ZipHandle* handle =
      ZipOpenArchive(archive.data(), static_cast<DWORD>(archive.size()), ZipIoMemory);
  const int count = state->memberCount < 16 ? static_cast<int>(state->memberCount) : 16;
  for (int i = 0; i < count; ++i) {
    const Run whole = ReadMember(state, i, true);
    const Run pieces = ReadMember(state, i, false);
    if (Whole(whole) && !Whole(pieces) && OnlyZlibRefuses(pieces.zlibMessage)) continue;
    Check(whole.results == pieces.results);
    Check(whole.end == pieces.end);
    if (Whole(whole)) Check(whole.bytes == pieces.bytes);
    if (handle != nullptr && !pieces.results.empty()) {
      const DWORD declared = state->currentEntry.uncompressedSize;
      const DWORD length = (declared < kSizeLimit ? declared : kSizeLimit) + 7;
      Check(Extract(handle, i, length) == Statuses(pieces));
    }
  }
  if (handle != nullptr) ZipCloseArchive(handle);
  CloseCentralDirectory(state);
}

// The stream's output by one inflater, at most kSizeLimit bytes; false when
// it does not end within that.
bool ZlibOutput(const uint8_t* in, size_t size, ZipBytes* out) {
  z_stream s = {};
  if (inflateInit2(&s, -15) != Z_OK) return false;
  out->resize(kSizeLimit);
  s.next_in = const_cast<Bytef*>(in);
  s.avail_in = static_cast<uInt>(size);
  s.next_out = out->data();
  s.avail_out = kSizeLimit;
  const int result = inflate(&s, Z_FINISH);
  out->resize(s.total_out);
  inflateEnd(&s);
  return result == Z_STREAM_END;
}

bool LibdeflateOutput(const uint8_t* in, size_t size, ZipBytes* out) {
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  if (d == nullptr) return false;
  out->resize(kSizeLimit);
  size_t produced = 0;
  const bool ended = libdeflate_deflate_decompress(d, in, size, out->data(), kSizeLimit,
                                                   &produced) == LIBDEFLATE_SUCCESS;
  out->resize(produced);
  libdeflate_free_decompressor(d);
  return ended;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const uint8_t mode = data[0] & 3;
  const uint8_t* stream = data + kHeader;
  const size_t streamSize = size - kHeader;
  if (mode == 3) {
    Compare(ZipBytes(stream, stream + streamSize));
    return 0;
  }
  uint32_t declared = (data[1] | data[2] << 8 | data[3] << 16) % (kSizeLimit + 1);
  uint32_t crc = U32(data + 4);
  if (mode != 0) {
    ZipBytes output;
    const bool ended = mode == 1 ? ZlibOutput(stream, streamSize, &output)
                                 : LibdeflateOutput(stream, streamSize, &output);
    if (!ended) return 0;
    const int delta = static_cast<int8_t>(data[1]);
    declared = static_cast<uint32_t>(static_cast<int64_t>(output.size()) + (delta / 16));
    if (declared > kSizeLimit) declared = kSizeLimit;
    crc = static_cast<uint32_t>(crc32(0, output.data(), static_cast<uInt>(output.size())));
    if (data[2] & 1) crc ^= data[4] | 1;
  }
  CZipWriter writer;
  ZipWriterMember& member = writer.AddFile("member", std::string(), 8);
  member.data = ZipBytes(stream, stream + streamSize);
  member.uncompressedSize = declared;
  member.crc = crc;
  Compare(writer.Build());
  return 0;
}
