// The bytes `list` and `extract` read: an archive file mapped read-only in
// place (nothing read until the engine touches it, so listing costs the
// pages of the central directory only), or bytes held in memory (standard
// input from a pipe, a deciphered or unsealed archive: one copy, owned
// here).  Where a file cannot be mapped (a 32-bit process without the
// address space for it), the input names the file instead, and the engine
// reads it through handles of its own.
#pragma once

#include "tools/zipwriter/ZipWriter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CPackInput {
 public:
  CPackInput() = default;
  ~CPackInput();
  CPackInput(const CPackInput&) = delete;
  CPackInput& operator=(const CPackInput&) = delete;
  CPackInput(CPackInput&& other) noexcept;
  CPackInput& operator=(CPackInput&& other) noexcept;

  // Opens `path` ("-": standard input, mapped when it is a file, read whole
  // when it is a pipe).  FALSE with `error` naming the file and the reason;
  // a file of 4 GiB or more is refused, as the engine counts in 32 bits.
  // A file larger than `mapLimit` bytes is treated as one that cannot be
  // mapped (FileName), as tests ask for.
  bool Open(const std::string& path, std::string& error, uint64_t mapLimit = UINT64_MAX);
  // Holds `bytes` (moved in).
  void Hold(ZipBytes&& bytes);
  // Holds a block allocated with new[] of `size` bytes.
  void Hold(std::unique_ptr<unsigned char[]> block, size_t size);

  // The bytes, or null when the file could not be mapped (see FileName)
  // or nothing is open.
  const unsigned char* Data() const { return m_data; }
  size_t Size() const { return m_size; }
  // The file to read through the engine's own handles when it could not be
  // mapped (an absolute name); empty otherwise.
  const std::string& FileName() const { return m_fileName; }

 private:
  void Release();

  const unsigned char* m_data = nullptr;
  size_t m_size = 0;
  bool m_mapped = false;
  void* m_mapping = nullptr;  // Windows: the file mapping object
  ZipBytes m_bytes;
  std::unique_ptr<unsigned char[]> m_block;
  std::string m_fileName;
};
