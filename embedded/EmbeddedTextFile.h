// An embedded file that holds text: SetText takes bytes, optionally
// converts them between the ANSI code page and UTF-16LE and adds or drops a
// UTF-16LE byte-order mark (FF FE), and keeps the result in a text buffer of
// its own, which ReadLine reads line by line (CR, LF, CR LF or LF CR end a
// line).  OpenInPlace reads a resource's 8-bit text where it lies instead.
// The byte-level Read, DetachBuffer and DuplicateBuffer refuse to work on a
// text object.
#pragma once

#include "embedded/EmbeddedFile.h"

// Conversion done by SetText; any other value behaves as ConvertNone.
enum TextConversion {
  ConvertNone = 0,         // the bytes stay 8-bit text
  ConvertAnsiToUtf16 = 1,  // ANSI text becomes UTF-16LE
  ConvertUtf16ToAnsi = 2,  // UTF-16LE text becomes ANSI text
};

// Byte-order mark handling of SetText; any other value behaves as BomKeep.
enum BomOption {
  BomKeep = 0,    // nothing added or removed
  BomRemove = 1,  // a mark at the start of the source is dropped (conversions 0, 2)
  BomAdd = 2,     // FF FE put in front when the source lacks it (conversions 0, 1)
};

// Text held by the object and read line by line.
class CEmbeddedTextFile : public CEmbeddedFile {
 public:
  // A closed object without text; conversion ConvertNone, BomKeep.
  CEmbeddedTextFile();
  // Performs this class's Close.
  ~CEmbeddedTextFile() override;

  // Copies the other's text (its own copy, or the other's pointer when the
  // other shares a text it does not own) and its settings; position 0.
  CEmbeddedTextFile& operator=(const CEmbeddedTextFile& other);

  // Releases the text when the object owns it, then the base Close.
  void Close() override;

  // Loads `count` bytes (not necessarily zero-terminated) as the text, with
  // a TextConversion and a BomOption.  TRUE with the text in a buffer of the
  // object's own (the caller's bytes are copied and stay the caller's), at
  // position 0.  FALSE, with nothing changed, for null bytes or a count not
  // above 0.  The length is a byte count, except
  // after ConvertAnsiToUtf16, where it counts UTF-16 code units.
  BOOL SetText(const void* bytes, int count, int conversion, int bomOption);

  // Reads resource `name` of type `type` of `module` (null: the program
  // itself) as 8-bit text where it lies, read only: no copy, no allocation.
  // It reads as after SetText of the same bytes with ConvertNone and
  // BomKeep: the text ends at its first zero byte or at the resource's end,
  // and the length is that byte count.  Replaces what the object held;
  // FALSE (no such resource, or one of 2 GiB or more) leaves it closed.
  BOOL OpenInPlace(HMODULE module, LPCSTR name, LPCSTR type) override;

  // Reads the next line without its ending into `destination`, at most
  // `capacity` - 1 characters and a zero; a longer line is cut and its rest
  // skipped.  Returns the number of characters stored.  With a null
  // destination, returns the length of the next line and does not move.
  // At the end of the text (GetPosition() equals GetLength()), and on a
  // closed object, it stores an empty string and returns 0, as for an empty
  // line: read while GetPosition() < GetLength().
  int ReadLine(char* destination, int capacity);

 protected:
  // The text (new[]), or the resource's own bytes after OpenInPlace (then
  // m_bNotOwned and m_bReadOnly are TRUE).
  BYTE* m_pText;
  // The BomOption of the last SetText.
  int m_nBomOption;
  // The TextConversion of the last SetText.
  int m_nConversion;

 private:
  void DropByteBuffer();
  void ConvertToUtf16(const BYTE* source, BOOL addMark);
  void ConvertToAnsi(const BYTE* source);
  void CopyBytes(const BYTE* work, int count, BOOL hasMark, int bomOption);
};
