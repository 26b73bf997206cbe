// What lets many threads read one CEmbeddedZip at once.  An engine handle
// keeps one reader's walk through the central directory and its open
// member, so no two calls may share one: each member read borrows a handle
// of its own from a pool of openings of the same bytes, and gives it back.
// The names' index of FindMember is built once, by whichever call first
// needs it, and only read after that.
#pragma once

#include "zipreader/ZipArchive.h"

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// Engine handles on one block of archive bytes, lent one per call.  Borrow
// and Return may be called from any thread; Open and Close from one, while
// no handle is lent.
class CZipHandlePool {
 public:
  CZipHandlePool() : m_pBytes(nullptr), m_nLength(0), m_nHandles(0) {}
  ~CZipHandlePool() { Close(); }

  // Lends handles on `bytes`; `first` (not null) is the opening that found
  // the archive there, the first to lend, owned by the pool from here on
  // (closed at once should this throw std::bad_alloc).
  void Open(const BYTE* bytes, DWORD length, ZipHandle* first);
  // Closes every handle.
  void Close();

  // A handle for one caller alone: a free one, or a new opening of the
  // bytes (the end record sought again: under 64 KiB read).  Null when
  // closed or when the engine is out of memory; std::bad_alloc when the
  // pool's list is.
  ZipHandle* Borrow();
  // Gives back a handle Borrow gave; never allocates, never throws.
  void Return(ZipHandle* handle);

 private:
  const BYTE* m_pBytes;
  DWORD m_nLength;
  std::mutex m_lock;
  // The free handles, with room for all of them.
  std::vector<ZipHandle*> m_free;
  // Free and lent.
  size_t m_nHandles;

  CZipHandlePool(const CZipHandlePool&) = delete;
  CZipHandlePool& operator=(const CZipHandlePool&) = delete;
};

// A handle borrowed for the life of a scope.
class CLentZipHandle {
 public:
  explicit CLentZipHandle(CZipHandlePool& pool) : m_pool(pool), m_hArchive(pool.Borrow()) {}
  ~CLentZipHandle() {
    if (m_hArchive != nullptr) m_pool.Return(m_hArchive);
  }
  ZipHandle* Get() const { return m_hArchive; }

 private:
  CZipHandlePool& m_pool;
  ZipHandle* m_hArchive;

  CLentZipHandle(const CLentZipHandle&) = delete;
  CLentZipHandle& operator=(const CLentZipHandle&) = delete;
};

// Whole member names (as ZipGetMemberName gives them) to the first index
// that carries each, as stored and with ASCII letters folded to lower case.
class CZipNameIndex {
 public:
  CZipNameIndex() : m_bBuilt(false) {}

  // Forgets the names, for the next opening.  One thread, no Find running.
  void Clear();

  // The first member called `name`, or -1.  The first call reads every
  // name; later ones are hash lookups.
  int Find(CZipHandlePool& pool, int memberCount, const char* name, BOOL foldCase);

 private:
  void Build(CZipHandlePool& pool, int memberCount);

  std::atomic<bool> m_bBuilt;
  std::mutex m_lock;
  std::unordered_map<std::string, int> m_exact;
  std::unordered_map<std::string, int> m_folded;
};

// A CEmbeddedZip's readers: the opening's handles and names, and the lock
// of the object's one search (FindFirst, FindNext), which outlives openings.
struct CEmbeddedZipReaders {
  CZipHandlePool m_pool;
  CZipNameIndex m_names;
  std::mutex m_searchLock;
};
