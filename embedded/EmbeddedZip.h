// An embedded file whose content is a ZIP archive.  Once Open has copied the
// resource, OpenInPlace has found it where it lies or AttachBuffer has taken
// the caller's bytes, the zip reader engine reads the archive in place from
// the object's buffer and the object answers: how many members, what one
// member is, which member has a name, which names match a pattern (one
// search at a time, FindFirst then FindNext), and what a member's
// uncompressed bytes are.  The inherited Read, Seek, DetachBuffer and
// DuplicateBuffer still work on the raw archive bytes.
//
// Attached bytes must stay alive and unchanged until the object is closed.
//
// Threads: once open, the member reads (GetMemberCount, GetMemberInfo,
// UnzipMember, FindMember, FindFirst and FindNext) may be called from any
// number of threads at once, without a lock of the caller's: each call
// reads through an engine handle of its own, borrowed for the call.
// FindFirst and FindNext share the object's one search, so threads that
// search at once take turns and see each other's position; FindMember has
// no state.  Open, OpenInPlace, AttachBuffer, Close, the inherited byte
// reads and the destructor are for one thread, while no other call runs.
#pragma once

#include "embedded/EmbeddedFile.h"
#include "zipreader/ZipArchive.h"

// How FindFirst matches names against its pattern, regardless of case; any
// other value behaves as FindPrefix.  Names and pattern are compared as the
// stored bytes, with the ANSI code page's multibyte rules: case is folded
// for ASCII letters (and, on Windows, for the code page's own letters), so
// a UTF-8 name (see ZipGetMemberName) matches a UTF-8 pattern byte for
// byte, its non-ASCII letters in the case given.
enum ZipFindMode {
  FindPrefix = 0,    // the name begins with the pattern
  FindSuffix = 1,    // the name ends with the pattern
  FindAnywhere = 2,  // the pattern occurs anywhere in the name
};

// A ZIP archive in a resource or in caller's bytes, read in place.
class CEmbeddedZip : public CEmbeddedFile {
 public:
  // A closed object without an archive or a search.
  CEmbeddedZip();
  // Performs this class's Close.
  ~CEmbeddedZip() override;

  // Closes the archive, then the base Close (which releases only an owned
  // buffer).  The search state stays.
  void Close() override;
  // Copies the resource and opens the archive in it; FALSE leaves the
  // object closed.
  BOOL Open(HMODULE module, LPCSTR name, LPCSTR type) override;
  // Opens the archive where the resource lies (see CEmbeddedFile): nothing
  // is copied, opening reads the end record and no more, and each member
  // read touches only the pages of the headers and data it reads.  FALSE
  // leaves the object closed.
  BOOL OpenInPlace(HMODULE module, LPCSTR name, LPCSTR type) override;
  // Opens the archive in the caller's bytes.  Bytes that are not an archive
  // leave the object closed (GetMemberCount then gives -1) and untouched.
  void AttachBuffer(BYTE* bytes, int length) override;

  // The number of members, or -1 without an open archive.
  int GetMemberCount();
  // The index of the first member whose whole name (as ZipGetMemberName
  // gives it, however long) is `name`: byte for byte, or with `foldCase`
  // TRUE regardless of the case of ASCII letters.  -1 without an archive,
  // for a null name, for no such member or when memory is out.  The first
  // call reads every name into a hash table; later calls take constant
  // time.  The search of FindFirst is left as it was.
  int FindMember(const char* name, BOOL foldCase = FALSE);
  // Fills `info` for member `index`; FALSE (info untouched) without an
  // archive, for a null info or when the engine cannot describe the member.
  BOOL GetMemberInfo(int index, ZipMemberInfo* info);
  // Starts a new search for `pattern` (at most its first 519 bytes) by a
  // ZipFindMode; TRUE with `info` describing the first match.  An empty
  // pattern matches the first member, and FindNext then finds nothing.
  BOOL FindFirst(const char* pattern, int mode, ZipMemberInfo* info);
  // TRUE with `info` describing the next match in index order.
  BOOL FindNext(ZipMemberInfo* info);
  // The member's uncompressed bytes in a new malloc block, the caller's,
  // released with free (COwnedBuffer::TakeMember does), followed by zero
  // bytes; its size is the record's
  // uncompressedSize.  Null without an archive, for a directory, a member
  // whose declared size this archive cannot hold, or an extraction that
  // fails (a damaged, short or mis-checked member); no block is left behind.
  BYTE* UnzipMember(int index);

 protected:
  // The engine's handle that opened the buffer; null without an archive.
  // It is one of the handles that member reads borrow, so it is not to be
  // used directly while the object may be read from another thread.
  ZipHandle* m_hArchive;
  // The member count, -1 without an archive.
  int m_nMemberCount;
  // The ZipFindMode of the search.
  int m_nFindMode;
  // The index the search goes on from.
  int m_nFindIndex;
  // The search's pattern, zero-terminated.
  char m_szFindPattern[520];

 private:
  // Handles lent to member reads, the names' index, the search's lock.
  struct CEmbeddedZipReaders* m_pReaders;

  BOOL OpenArchive();
  static BOOL DescribeMember(ZipHandle* handle, int index, ZipMemberInfo* info);
  BOOL ScanForMatch(ZipMemberInfo* info);
  BOOL NameMatches(const char* name) const;
};

// Where `pattern` occurs in `text` regardless of case (ANSI code page), or
// null.  A null or empty pattern gives `text`; a null text gives null.
const char* ContainsNoCase(const char* text, const char* pattern);
