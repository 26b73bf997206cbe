// A member's data as `create` writes it.  A member of one piece is deflated
// whole by libdeflate at a fixed level, or stored when deflating would not
// make it smaller.  A larger member is deflated piece by piece into one
// stream by zlib, each piece primed with the 32 KiB before it and ended on
// a byte boundary, so that pieces can be made on any thread in any order
// and joined in order; libdeflate can neither take a dictionary nor end a
// block short of the stream's end.  The same content, level and piece size
// give the same bytes on every run and thread.
#pragma once

#include "tools/zipwriter/ZipWriter.h"

#include <cstddef>

struct libdeflate_compressor;
struct z_stream_s;

// libdeflate's levels: 7 the default, 12 its smallest output.  Level 7,
// not 6: libdeflate's level 6 makes text of short, seldom repeated phrases
// up to 2 % larger than zlib's level 6 (zip -6), where its level 7 is no
// larger, and still deflates about 1.5 times as fast as zlib's level 6.
const int kPackDefaultLevel = 7;
const int kPackBestLevel = 12;

// The bytes before a piece that prime its deflater: deflate's whole window.
const size_t kPackDictionaryBytes = 32768;

// zlib's level for a member deflated in pieces at libdeflate's `level`:
// 6 for the default (the same size as libdeflate's 7 within 1 %), 9 for
// --best, lower levels as they are.
int PackZlibLevel(int level);

// A piece's data is stored in a member that deflating leaves at 97 % of its
// size or more: the first piece decides for the whole member.
bool PackWorthDeflating(size_t deflated, size_t stored);

// Whether `size` bytes look like noise that deflate cannot shrink: their
// bytes spread so evenly (at least 7.99 bits each by their counts) that no
// Huffman code saves anything, as in compressed or enciphered data.  A
// piece of a deflated member that looks so goes into the stream as stored
// blocks, at the speed of a copy, instead of through zlib's search (and a
// first piece so stored has its member stored).
bool PackLooksLikeNoise(const unsigned char* data, size_t size);

// One compressor of each kind, for one thread at a time.
class CPackDeflater {
 public:
  explicit CPackDeflater(int level) : m_level(level) {}
  ~CPackDeflater();
  CPackDeflater(const CPackDeflater&) = delete;
  CPackDeflater& operator=(const CPackDeflater&) = delete;

  // Deflates a whole member of `size` bytes with libdeflate into `out`
  // (grown as needed, never shrunk) and gives its length; 0 when the stream
  // would not be smaller than the content, or the content is too short to
  // try.  FALSE when the compressor cannot be made.
  bool Whole(const unsigned char* content, size_t size, ZipBytes& out, size_t& length);

  // Deflates `size` bytes at `data` as one piece of a member's stream with
  // zlib: primed with the `dictionarySize` bytes just before `data` (the
  // previous piece's last ones, none for the first), ended with a sync
  // flush (byte-aligned, the stream still open) or, when `last`, with the
  // stream's final block.  Writes `out` from its start (grown as needed)
  // and gives the length.  With `noiseStored`, a piece that looks like
  // noise is written as stored blocks.  FALSE when zlib fails.
  bool Piece(const unsigned char* data, size_t dictionarySize, size_t size, bool last,
             bool noiseStored, ZipBytes& out, size_t& length);

 private:
  int m_level;
  libdeflate_compressor* m_compressor = nullptr;
  z_stream_s* m_zlib = nullptr;
};
