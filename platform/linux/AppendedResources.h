// The layout of resources appended to a linked program, shared by the
// packer that appends them (`pandrel-pack append-resources`) and the Linux
// layer that reads them back.
//
// A resource table of a program (one per resource script) may leave its
// bytes out of the link: the program is linked with the table's rows only,
// and the packer then appends one section to the program's file, named
// kAppendedSectionPrefix and the table's tag, not loaded by the loader and
// kept by strip.  The section starts with an AppendedHeader and one
// AppendedEntry for each row of the table, in the table's order; each
// entry's bytes lie at its offset from the section's start, 16-byte
// aligned.  All fields are little-endian.  The Linux layer maps the section
// read-only from the program's file when the table registers.
#pragma once

#include <stdint.h>

// "PANDRES" and the layout's version.
const char kAppendedMagic[8] = {'P', 'A', 'N', 'D', 'R', 'E', 'S', '1'};
const char kAppendedSectionPrefix[] = ".pandrel.res.";
// The section's own alignment, in the file: a page, so that it maps as is.
const uint64_t kAppendedSectionAlign = 4096;
const uint64_t kAppendedBytesAlign = 16;

struct AppendedHeader {
  char magic[8];
  uint32_t count;  // entries that follow
  uint32_t reserved;
};

struct AppendedEntry {
  uint64_t offset;  // from the section's start
  uint64_t size;    // at most 0xFFFFFFFF, a resource's size on Windows
};
