#include "tools/pack/PackDeflate.h"

#include <libdeflate.h>

#include <utility>

namespace {

// The scratch a worker keeps between members; a larger one is let go, so
// that the window alone bounds what large members hold.
const size_t kKeptScratch = 16u << 20;

}  // namespace

CPackDeflater::~CPackDeflater() {
  if (m_compressor != nullptr) {
    libdeflate_free_compressor(m_compressor);
  }
}

bool CPackDeflater::Make(ZipBytes& content, bool store, PackMemberData& out) {
  out.sizes.crc = static_cast<uint32_t>(libdeflate_crc32(0, content.data(), content.size()));
  out.sizes.uncompressedSize = static_cast<uint32_t>(content.size());
  out.method = 0;
  if (!store && content.size() > 1) {
    if (m_compressor == nullptr) {
      m_compressor = libdeflate_alloc_compressor(m_level);
      if (m_compressor == nullptr) {
        return false;
      }
    }
    // The whole bound, not less: libdeflate gives up on a stream that
    // would fit a smaller room only just, so the room is no test of size.
    // The scratch is the worker's, reused; the member keeps what it needs.
    m_scratch.resize(libdeflate_deflate_compress_bound(m_compressor, content.size()));
    const size_t size = libdeflate_deflate_compress(m_compressor, content.data(), content.size(),
                                                    m_scratch.data(), m_scratch.size());
    if (size != 0 && size < content.size()) {
      out.data.assign(m_scratch.begin(), m_scratch.begin() + static_cast<ptrdiff_t>(size));
      out.method = 8;
    }
    if (m_scratch.size() > kKeptScratch) {
      ZipBytes().swap(m_scratch);  // a large member's room is not kept
    }
  }
  if (out.method == 0) {
    out.data = std::move(content);
  }
  out.sizes.compressedSize = static_cast<uint32_t>(out.data.size());
  return true;
}
