// Appends resources to a linked ELF program (see
// platform/linux/AppendedResources.h for the section's layout): the bytes
// are copied from file to file in large pieces, never held whole, so a
// file of any size costs a copy.
#pragma once

#include <string>
#include <vector>

// Appends the section `name`, holding `files` in their order, to the ELF
// program `program` (32-bit or 64-bit, little-endian), with a new section
// header table and section name table after it; the program's ELF header
// is written last, so until then the program reads as it did.  Fails, with
// `error` one line naming the file and the reason, on a program that is
// not such an ELF file, that already has a section of that name, or on a
// file over 4 GiB less one byte; a failure after the program was checked
// cuts it back to its length before.
bool ElfAppendResources(const std::string& program, const std::string& name,
                        const std::vector<std::string>& files, std::string& error);
