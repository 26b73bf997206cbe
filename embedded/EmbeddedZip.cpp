#include "embedded/EmbeddedZip.h"

#include "embedded/EmbeddedZipReaders.h"
#include "platform/LargeBlock.h"

#include <cstdlib>
#include <cstring>

namespace {

const DWORD kDirectoryBit = 0x10;
const size_t kPatternMax = 519;

// Spare bytes behind a member's data: the extraction may use two of them,
// the rest stay zero.
const DWORD kUnzipSpare = 10;

// Deflate yields at most 1032 bytes for every compressed byte, and a stored
// member its own size; no member of an archive of L bytes can be larger than
// that, however big the size it declares.
const unsigned long long kMaxExpansion = 1032;

const unsigned char* Bytes(const char* text) {
  return reinterpret_cast<const unsigned char*>(text);
}

// Copies at most `capacity` - 1 bytes of `source`, which holds at most
// `sourceMax` meaningful bytes, and zero-fills the rest of `destination`.
void CopyBounded(char* destination, size_t capacity, const char* source, size_t sourceMax) {
  size_t length = strnlen(source, sourceMax);
  if (length > capacity - 1) length = capacity - 1;
  memcpy(destination, source, length);
  memset(destination + length, 0, capacity - length);
}

BOOL EqualNoCase(const char* a, const char* b, size_t count) {
  return _mbsnbicmp(Bytes(a), Bytes(b), count) == 0;
}

}  // namespace

const char* ContainsNoCase(const char* text, const char* pattern) {
  if (text == nullptr) return nullptr;
  if (pattern == nullptr || pattern[0] == 0) return text;
  const size_t length = strlen(pattern);
  for (const char* at = text; *at != 0; ++at)
    if (EqualNoCase(at, pattern, length)) return at;
  return nullptr;
}

CEmbeddedZip::CEmbeddedZip()
    : m_hArchive(nullptr),
      m_nMemberCount(-1),
      m_nFindMode(0),
      m_nFindIndex(-1),
      m_pReaders(new CEmbeddedZipReaders) {
  memset(m_szFindPattern, 0, sizeof(m_szFindPattern));
}

CEmbeddedZip::~CEmbeddedZip() {
  CEmbeddedZip::Close();
  delete m_pReaders;
}

void CEmbeddedZip::Close() {
  // The pool closes every handle, m_hArchive among them.
  m_pReaders->m_pool.Close();
  m_pReaders->m_names.Clear();
  m_hArchive = nullptr;
  m_nMemberCount = -1;
  CEmbeddedFile::Close();
}

// The engine reads the archive in place from m_pBuffer.
BOOL CEmbeddedZip::OpenArchive() {
  ZipHandle* handle = ZipOpenArchive(m_pBuffer, DWORD(m_nLength), ZipIoMemory);
  ZipMemberInfo count;
  memset(&count, 0, sizeof(count));
  if (handle != nullptr && ZipGetMember(handle, -1, &count) == ZipSuccess) {
    m_pReaders->m_pool.Open(m_pBuffer, DWORD(m_nLength), handle);
    m_hArchive = handle;
    m_nMemberCount = count.index;
    return TRUE;
  }
  if (handle != nullptr) ZipCloseArchive(handle);
  Close();
  return FALSE;
}

BOOL CEmbeddedZip::Open(HMODULE module, LPCSTR name, LPCSTR type) {
  Close();
  if (!CEmbeddedFile::Open(module, name, type)) return FALSE;
  return OpenArchive();
}

BOOL CEmbeddedZip::OpenInPlace(HMODULE module, LPCSTR name, LPCSTR type) {
  Close();
  if (!CEmbeddedFile::OpenInPlace(module, name, type)) return FALSE;
  return OpenArchive();
}

void CEmbeddedZip::AttachBuffer(BYTE* bytes, int length) {
  Close();
  if (bytes == nullptr || length <= 0) return;
  CEmbeddedFile::AttachBuffer(bytes, length);
  OpenArchive();
}

int CEmbeddedZip::GetMemberCount() {
  if (!m_bOpen || m_hArchive == nullptr) return -1;
  return m_nMemberCount;
}

int CEmbeddedZip::FindMember(const char* name, BOOL foldCase) {
  if (!m_bOpen || m_hArchive == nullptr) return -1;
  return m_pReaders->m_names.Find(m_pReaders->m_pool, m_nMemberCount, name, foldCase);
}

BOOL CEmbeddedZip::GetMemberInfo(int index, ZipMemberInfo* info) {
  if (!m_bOpen || m_hArchive == nullptr || info == nullptr) return FALSE;
  CLentZipHandle handle(m_pReaders->m_pool);
  return handle.Get() != nullptr && DescribeMember(handle.Get(), index, info);
}

// The engine's description of a member through `handle`, its name bounded.
BOOL CEmbeddedZip::DescribeMember(ZipHandle* handle, int index, ZipMemberInfo* info) {
  ZipMemberInfo member;
  memset(&member, 0, sizeof(member));
  if (ZipGetMember(handle, index, &member) != ZipSuccess) return FALSE;
  info->index = member.index;
  info->attributes = member.attributes;
  info->accessTime = member.accessTime;
  info->creationTime = member.creationTime;
  info->modificationTime = member.modificationTime;
  info->compressedSize = member.compressedSize;
  info->uncompressedSize = member.uncompressedSize;
  CopyBounded(info->name, sizeof(info->name), member.name, sizeof(member.name));
  return TRUE;
}

BOOL CEmbeddedZip::FindFirst(const char* pattern, int mode, ZipMemberInfo* info) {
  std::lock_guard<std::mutex> hold(m_pReaders->m_searchLock);
  m_nFindMode = mode;
  m_nFindIndex = 0;
  memset(m_szFindPattern, 0, sizeof(m_szFindPattern));
  if (pattern == nullptr || info == nullptr) return FALSE;
  CopyBounded(m_szFindPattern, kPatternMax + 1, pattern, kPatternMax);
  return ScanForMatch(info);
}

BOOL CEmbeddedZip::FindNext(ZipMemberInfo* info) {
  std::lock_guard<std::mutex> hold(m_pReaders->m_searchLock);
  const int count = GetMemberCount();
  ++m_nFindIndex;
  if (m_szFindPattern[0] == 0 || info == nullptr || count <= 0 || m_nFindIndex >= count)
    return FALSE;
  return ScanForMatch(info);
}

BOOL CEmbeddedZip::NameMatches(const char* name) const {
  const size_t patternLength = strlen(m_szFindPattern);
  const size_t nameLength = strlen(name);
  if (m_nFindMode == FindSuffix)
    return nameLength >= patternLength &&
           EqualNoCase(name + nameLength - patternLength, m_szFindPattern, patternLength);
  if (m_nFindMode == FindAnywhere) return ContainsNoCase(name, m_szFindPattern) != nullptr;
  return nameLength >= patternLength && EqualNoCase(name, m_szFindPattern, patternLength);
}

BOOL CEmbeddedZip::ScanForMatch(ZipMemberInfo* info) {
  const int count = GetMemberCount();
  if (count <= 0) return FALSE;
  // m_nFindIndex goes past the end only by repeated FindNext calls; the
  // first scan starts at 0.
  for (int i = m_nFindIndex; i >= 0 && i < count; ++i) {
    if (!GetMemberInfo(i, info)) return FALSE;
    if (NameMatches(info->name)) {
      m_nFindIndex = i;
      return TRUE;
    }
  }
  return FALSE;
}

BYTE* CEmbeddedZip::UnzipMember(int index) {
  if (!m_bOpen || m_hArchive == nullptr) return nullptr;
  // One handle for the description and every extraction call: the member
  // it opens stays open on that handle alone.
  CLentZipHandle lent(m_pReaders->m_pool);
  ZipHandle* handle = lent.Get();
  if (handle == nullptr) return nullptr;
  ZipMemberInfo member;
  memset(&member, 0, sizeof(member));
  if (!DescribeMember(handle, index, &member)) return nullptr;
  if (member.attributes & kDirectoryBit) return nullptr;

  // The block is sized from the declared size: refuse sizes that no member
  // of this archive can have, before the arithmetic can wrap.
  const DWORD size = member.uncompressedSize;
  if (size > DWORD(0x7FFFFFFF) - kUnzipSpare) return nullptr;
  if ((unsigned long long)size > kMaxExpansion * ((unsigned long long)m_nLength + 1))
    return nullptr;
  BYTE* block = static_cast<BYTE*>(malloc(size_t(size) + kUnzipSpare));
  if (block == nullptr) return nullptr;
  // The whole member is inflated into it in one call.
  AdviseLargeBlock(block, size);
  memset(block + size, 0, kUnzipSpare);

  ZipStatus status = ZipExtractMember(handle, index, block, size + 2, ZipIoMemory);
  if (status == ZipDataPending) {
    // Every declared byte fits the block, so the first call delivered them
    // all.  A further call completes the member, which is where a CRC
    // mismatch or data that ends early shows; it writes only into the spare
    // bytes behind the data.
    status = ZipExtractMember(handle, index, block + size, 2, ZipIoMemory);
    memset(block + size, 0, kUnzipSpare);
  }
  if (status == ZipSuccess) return block;
  free(block);
  // A handle is lent again only with no member left open on it.
  ZipExtractMember(handle, index, nullptr, 0, ZipIoMemory);
  return nullptr;
}
