// One member's data as `create` writes it: deflated by libdeflate at a
// fixed level, or stored when deflating would not make it smaller.  The
// same content and level give the same bytes on every run and thread.
#pragma once

#include "tools/zipwriter/ZipWriter.h"

struct libdeflate_compressor;

// libdeflate's levels: 7 the default, 12 its smallest output.  Level 7,
// not 6: libdeflate's level 6 makes text of short, seldom repeated phrases
// up to 2 % larger than zlib's level 6 (zip -6), where its level 7 is no
// larger, and still deflates about 1.5 times as fast as zlib's level 6.
const int kPackDefaultLevel = 7;
const int kPackBestLevel = 12;

// A member's data and what its headers say of it.
struct PackMemberData {
  ZipBytes data;
  uint16_t method = 0;  // 0 stored, 8 deflated
  ZipWriterSizes sizes;
};

// One compressor, for one thread at a time.
class CPackDeflater {
 public:
  explicit CPackDeflater(int level) : m_level(level) {}
  ~CPackDeflater();
  CPackDeflater(const CPackDeflater&) = delete;
  CPackDeflater& operator=(const CPackDeflater&) = delete;

  // Makes the member's data from `content` (which it may take over):
  // stored when `store`, when the content is empty, or when the deflated
  // stream would not be smaller.  FALSE when the compressor cannot be made.
  bool Make(ZipBytes& content, bool store, PackMemberData& out);

 private:
  int m_level;
  libdeflate_compressor* m_compressor = nullptr;
  ZipBytes m_scratch;  // room for the largest stream made so far
};
