// libzip over an archive held in memory, as both libzip benchmarks open it.
#pragma once

#include <zip.h>

#include "tools/zipwriter/ZipWriter.h"

namespace bench {

// The archive opened read-only from a buffer source that does not copy it;
// null when libzip refuses it.  Released with zip_discard.
inline zip_t* LibzipOpenMemory(const unsigned char* archive, size_t size) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(archive, size, 0, &error);
  zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (zip == nullptr && source != nullptr) zip_source_free(source);
  zip_error_fini(&error);
  return zip;
}

inline zip_t* LibzipOpenMemory(const ZipBytes& archive) {
  return LibzipOpenMemory(archive.data(), archive.size());
}

}  // namespace bench
