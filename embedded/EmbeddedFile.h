// A resource of a loaded module, copied into a private buffer and read like
// a small file; or bytes the caller holds, read in place.  Base class of the
// text, zip and encrypted views, which share its fields, its virtual table
// and its buffer ownership rules:
// - a buffer made by Open is allocated with new[] and owned by the object;
// - OpenInPlace reads the module's own read-only bytes where the system
//   keeps them: nothing is copied or allocated, and nothing is released;
// - bytes given to AttachBuffer stay the caller's and are never released;
// - DetachBuffer hands the buffer to the caller (delete[]) while the object
//   keeps reading it; after OpenInPlace it hands out a new[] copy instead,
//   since the resource itself can be neither freed nor written;
// - DuplicateBuffer returns a separate malloc copy (free).
//
// Threads: an object is used by one thread at a time (its read position is
// state of its own), except where a view says otherwise (CEmbeddedZip's
// member reads).  Any number of objects may open and read one resource at
// once, in place or copied.
#pragma once

#include "platform/Win32.h"

#include <cstddef>

// A resource, or caller's bytes, read like a small file: a buffer, its
// length and a read position.  Every call is safe on a closed object.
class CEmbeddedFile {
 public:
  // A closed object: no buffer, length and position 0.
  CEmbeddedFile();
  // Performs this class's own Close.
  virtual ~CEmbeddedFile();

  // Ends the object's use of its content; releases it if owned.  Safe on a
  // closed object.  m_bNotOwned and m_bTextMode stay as they are.
  virtual void Close();
  // The buffer, handed to the caller; the object stays open and reads on.
  // After OpenInPlace, a new[] copy of the content followed by 16 zero
  // bytes, the object reading on from the resource; null when that copy
  // cannot be allocated.  Null when closed or in text mode.  The caller
  // releases it with delete[] (COwnedBuffer::TakeDetached does), once the
  // object, and any view it was attached to, is closed: until then they
  // may read it.
  virtual BYTE* DetachBuffer();
  // A malloc copy of the content followed by two zero bytes; null when
  // closed, in text mode or out of memory.  The caller releases it with
  // free (COwnedBuffer::TakeDuplicate does); the object is not involved.
  virtual BYTE* DuplicateBuffer();
  // Copies resource `name` of type `type` (texts or integer ids) of `module`
  // (null: the program itself) into a new owned buffer followed by 16 zero
  // bytes.  Replaces what the object held; FALSE leaves it closed.
  virtual BOOL Open(HMODULE module, LPCSTR name, LPCSTR type);
  // Reads the same resource where it lies, locked and read only, alive as
  // long as the module is loaded: no copy, no allocation, in a time that
  // does not grow with its size.  The content then reads as after Open,
  // except that no zero bytes are promised behind it and DetachBuffer
  // copies.  Replaces what the object held; FALSE (no such resource, or
  // one of 2 GiB or more) leaves it closed.  The object must be closed
  // before the module is unloaded.
  virtual BOOL OpenInPlace(HMODULE module, LPCSTR name, LPCSTR type);
  // Reads from the position to the end, storing at most `capacity` bytes in
  // `destination`.  Returns the number of bytes that were left, which may
  // exceed `capacity`; the position ends at the end.  With a null
  // destination the position does not move.  0 when closed or in text mode.
  virtual int Read(void* destination, int capacity);
  // Origin 0 from the start, 1 from the position, 2 to the end (offset
  // ignored).  The new position, or -1 (closed, or a target outside 0 to
  // the length; the position then stays).
  virtual int Seek(int offset, int origin);
  // Seek(0, 0): the position 0, or -1 when closed.
  virtual int SeekToStart();
  // Seek(0, 2): the position at the length, or -1 when closed.
  virtual int SeekToEnd();
  // Reads `length` caller-owned bytes in place.  Null bytes or a length not
  // above 0 do nothing.  Meant for a closed object; an open one is closed
  // first (through the virtual Close).
  virtual void AttachBuffer(BYTE* bytes, int length);

  // The content's length in bytes (text views: see their SetText); 0 when
  // closed.
  int GetLength() const { return m_nLength; }
  // The read position, 0 to the length.
  int GetPosition() const { return m_nPosition; }

 protected:
  // Overwrites the first `length` bytes of the buffer with zeros, in a way
  // the optimiser keeps, when the object owns it (a caller's or a detached
  // buffer is left alone).  The views of secret bytes call it from Close,
  // before the buffer is released.
  void WipeOwnedBuffer(size_t length);

  // The content; null when closed.
  BYTE* m_pBuffer;
  // Its length.
  int m_nLength;
  // The read position, 0 to m_nLength.
  int m_nPosition;
  // TRUE while the object reads text (a CEmbeddedTextFile, until
  // AttachBuffer): the byte reads refuse to work.
  BOOL m_bTextMode;
  // TRUE while there is content to read.
  BOOL m_bOpen;
  // TRUE when the buffer is the caller's (AttachBuffer) or was handed out
  // (DetachBuffer), or the module's own (OpenInPlace): Close does not free
  // it.
  BOOL m_bNotOwned;
  // TRUE while the content is the module's read-only resource (OpenInPlace):
  // nothing may write to it or hand it out.
  BOOL m_bReadOnly;

 private:
  // An object owns its buffer; a member-wise copy would release it twice.
  CEmbeddedFile(const CEmbeddedFile&) = delete;
  CEmbeddedFile& operator=(const CEmbeddedFile&) = delete;
};
