// Resource lookup for the program's own module (the null module handle).
// embed_resources() generates a table of LinuxResource rows from the
// program's resource script and registers it at static initialisation; the
// bytes lie in the program's read-only data, where the assembler put them,
// or, for a table whose bytes were appended to the linked program (see
// AppendedResources.h), in a read-only mapping of the program's file made
// as the table registers.  After static initialisation the tables only
// are read, so the lookups are safe from any number of threads at once.
#pragma once

#include "platform/linux/WinTypes.h"

// One resource: a name and a type, each either a text (compared without
// regard to case, as Windows does) or, when the text is null, an integer id.
struct LinuxResource {
  const char* name;
  WORD nameId;
  const char* type;
  WORD typeId;
  const unsigned char* bytes;
  DWORD size;
};

// Adds a table to the resources of the null module; the rows must outlive
// every lookup (generated tables are static).
class LinuxResourceRegistration {
 public:
  LinuxResourceRegistration(const LinuxResource* rows, int count);
  // A table whose bytes were appended to the program in the section
  // `section`: the rows' bytes and sizes are filled in from it, one entry
  // a row in order.  When the program lacks the section, or it does not
  // match the table, no row gets bytes and none is found.
  LinuxResourceRegistration(LinuxResource* rows, int count, const char* section);
};

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
DWORD SizeofResource(HMODULE module, HRSRC resource);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL loaded);
