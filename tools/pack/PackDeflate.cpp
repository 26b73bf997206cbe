#include "tools/pack/PackDeflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

void Reserve(ZipBytes& out, size_t size) {
  if (out.size() < size) {
    out.resize(size);  // buffers are reused at their largest, so this is rare
  }
}

// Stored blocks of at most 65,535 bytes each: a header byte (the final
// bit and type 00, on a byte boundary, where the previous piece's sync
// flush or the stream's start left it), the length and its complement.
void StoredBlocks(const unsigned char* data, size_t size, bool last, ZipBytes& out,
                  size_t& length) {
  const size_t blocks = std::max<size_t>(1, (size + 65534) / 65535);
  Reserve(out, size + 5 * blocks);
  unsigned char* at = out.data();
  for (size_t block = 0; block < blocks; ++block) {
    const size_t count = std::min<size_t>(65535, size - block * 65535);
    at[0] = last && block + 1 == blocks ? 1 : 0;
    at[1] = static_cast<unsigned char>(count);
    at[2] = static_cast<unsigned char>(count >> 8);
    at[3] = static_cast<unsigned char>(~count);
    at[4] = static_cast<unsigned char>(~count >> 8);
    std::copy(data + block * 65535, data + block * 65535 + count, at + 5);
    at += 5 + count;
  }
  length = static_cast<size_t>(at - out.data());
}

}  // namespace

bool PackLooksLikeNoise(const unsigned char* data, size_t size) {
  if (size < 65536) {
    return false;  // too few bytes for their counts to say anything
  }
  // Four tables, so that runs of one byte do not wait on one counter.
  uint32_t counts[4][256] = {};
  size_t i = 0;
  for (; i + 4 <= size; i += 4) {
    ++counts[0][data[i]];
    ++counts[1][data[i + 1]];
    ++counts[2][data[i + 2]];
    ++counts[3][data[i + 3]];
  }
  for (; i < size; ++i) {
    ++counts[0][data[i]];
  }
  double sum = 0;  // of count * log2(count)
  for (int b = 0; b < 256; ++b) {
    const double count = double(counts[0][b]) + counts[1][b] + counts[2][b] + counts[3][b];
    if (count > 0) {
      sum += count * std::log2(count);
    }
  }
  const double bitsPerByte = std::log2(double(size)) - sum / double(size);
  return bitsPerByte >= 7.99;
}

int PackZlibLevel(int level) { return level >= kPackBestLevel ? 9 : std::min(level, 6); }

bool PackWorthDeflating(size_t deflated, size_t stored) {
  return static_cast<uint64_t>(deflated) * 100 < static_cast<uint64_t>(stored) * 97;
}

CPackDeflater::~CPackDeflater() {
  if (m_compressor != nullptr) {
    libdeflate_free_compressor(m_compressor);
  }
  if (m_zlib != nullptr) {
    deflateEnd(m_zlib);
    delete m_zlib;
  }
}

bool CPackDeflater::Whole(const unsigned char* content, size_t size, ZipBytes& out,
                          size_t& length) {
  length = 0;
  if (size <= 1) {
    return true;
  }
  if (m_compressor == nullptr) {
    m_compressor = libdeflate_alloc_compressor(m_level);
    if (m_compressor == nullptr) {
      return false;
    }
  }
  // The whole bound, not less: libdeflate gives up on a stream that would
  // fit a smaller room only just, so the room is no test of size.
  const size_t bound = libdeflate_deflate_compress_bound(m_compressor, size);
  Reserve(out, bound);
  const size_t made = libdeflate_deflate_compress(m_compressor, content, size, out.data(), bound);
  length = made < size ? made : 0;
  return true;
}

bool CPackDeflater::Piece(const unsigned char* data, size_t dictionarySize, size_t size, bool last,
                          bool noiseStored, ZipBytes& out, size_t& length) {
  if (noiseStored && PackLooksLikeNoise(data, size)) {
    StoredBlocks(data, size, last, out, length);
    return true;
  }
  if (m_zlib == nullptr) {
    m_zlib = new (std::nothrow) z_stream();
    if (m_zlib == nullptr) {
      return false;
    }
    // Raw deflate, the default window and memory: fixed, so that the same
    // piece always gives the same bytes.
    if (deflateInit2(m_zlib, PackZlibLevel(m_level), Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
      delete m_zlib;
      m_zlib = nullptr;
      return false;
    }
  } else if (deflateReset(m_zlib) != Z_OK) {
    return false;
  }
  if (dictionarySize > 0 && deflateSetDictionary(m_zlib, data - dictionarySize,
                                                 static_cast<uInt>(dictionarySize)) != Z_OK) {
    return false;
  }
  // The bound covers the stream's end; a sync flush adds its empty stored
  // block (5 bytes) and at most one byte of padding.
  const size_t room = deflateBound(m_zlib, static_cast<uLong>(size)) + 16;
  Reserve(out, room);
  m_zlib->next_in = const_cast<Bytef*>(data);
  m_zlib->avail_in = static_cast<uInt>(size);
  m_zlib->next_out = out.data();
  m_zlib->avail_out = static_cast<uInt>(room);
  const int result = deflate(m_zlib, last ? Z_FINISH : Z_SYNC_FLUSH);
  if (result != (last ? Z_STREAM_END : Z_OK) || m_zlib->avail_in != 0 || m_zlib->avail_out == 0) {
    return false;
  }
  length = room - m_zlib->avail_out;
  return true;
}
