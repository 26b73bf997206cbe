#include "tools/pack/PackDeflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <new>

namespace {

void Reserve(ZipBytes& out, size_t size) {
  if (out.size() < size) {
    out.resize(size);  // buffers are reused at their largest, so this is rare
  }
}

}  // namespace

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

bool CPackDeflater::Piece(const unsigned char* data, size_t dictionarySize, size_t size,
                          bool last, ZipBytes& out, size_t& length) {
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
  if (dictionarySize > 0 &&
      deflateSetDictionary(m_zlib, data - dictionarySize, static_cast<uInt>(dictionarySize)) !=
          Z_OK) {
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
