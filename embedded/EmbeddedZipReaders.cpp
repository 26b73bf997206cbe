#include "embedded/EmbeddedZipReaders.h"

#include <memory>
#include <new>

namespace {

// A name is at most 65535 bytes, and its terminator.
const DWORD kNameCapacity = 65536;

std::string FoldAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

struct HandleCloser {
  void operator()(ZipHandle* handle) const { ZipCloseArchive(handle); }
};

}  // namespace

void CZipHandlePool::Open(const BYTE* bytes, DWORD length, ZipHandle* first) {
  Close();
  // Closed again should the list's allocation throw.
  std::unique_ptr<ZipHandle, HandleCloser> held(first);
  m_free.reserve(1);
  m_free.push_back(held.release());
  m_nHandles = 1;
  m_pBytes = bytes;
  m_nLength = length;
}

void CZipHandlePool::Close() {
  for (ZipHandle* handle : m_free) ZipCloseArchive(handle);
  m_free.clear();
  m_nHandles = 0;
  m_pBytes = nullptr;
  m_nLength = 0;
}

ZipHandle* CZipHandlePool::Borrow() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_pBytes == nullptr) return nullptr;
    if (!m_free.empty()) {
      ZipHandle* handle = m_free.back();
      m_free.pop_back();
      return handle;
    }
    // Room for every handle there will be, made here, where an allocation
    // may fail: giving a handle back happens in a destructor.
    m_free.reserve(m_nHandles + 1);
    ++m_nHandles;
  }
  // Opened outside the lock: the bytes and their length do not change
  // while the archive is open, and an opening shares nothing.
  ZipHandle* handle = ZipOpenArchive(m_pBytes, m_nLength, ZipIoMemory);
  if (handle == nullptr) {
    std::lock_guard<std::mutex> hold(m_lock);
    --m_nHandles;
  }
  return handle;
}

void CZipHandlePool::Return(ZipHandle* handle) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_free.push_back(handle);  // within the capacity Borrow made
}

void CZipNameIndex::Clear() {
  m_exact.clear();
  m_folded.clear();
  m_bBuilt.store(false, std::memory_order_relaxed);
}

void CZipNameIndex::Build(CZipHandlePool& pool, int memberCount) {
  CLentZipHandle handle(pool);
  if (handle.Get() == nullptr) return;
  // Released should a table's allocation throw.
  const std::unique_ptr<char[]> held(new (std::nothrow) char[kNameCapacity]);
  char* name = held.get();
  if (name == nullptr) return;
  m_exact.reserve(size_t(memberCount));
  m_folded.reserve(size_t(memberCount));
  for (int index = 0; index < memberCount; ++index) {
    BOOL utf8 = FALSE;
    // A member whose name cannot be read is found by no name.
    if (ZipGetMemberName(handle.Get(), index, name, kNameCapacity, &utf8) != ZipSuccess) continue;
    // emplace keeps the first member of a name.
    m_exact.emplace(name, index);
    m_folded.emplace(FoldAscii(name), index);
  }
  m_bBuilt.store(true, std::memory_order_release);
}

int CZipNameIndex::Find(CZipHandlePool& pool, int memberCount, const char* name, BOOL foldCase) {
  if (name == nullptr || memberCount <= 0) return -1;
  if (!m_bBuilt.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_bBuilt.load(std::memory_order_relaxed)) Build(pool, memberCount);
    // Without a handle or memory the index stays unbuilt, to be tried again.
    if (!m_bBuilt.load(std::memory_order_relaxed)) return -1;
  }
  const std::unordered_map<std::string, int>& names = foldCase ? m_folded : m_exact;
  const auto found = names.find(foldCase ? FoldAscii(name) : std::string(name));
  return found == names.end() ? -1 : found->second;
}
