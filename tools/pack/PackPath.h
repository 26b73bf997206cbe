// Paths as the packer holds them: UTF-8 text everywhere inside, whatever the
// system.  On Windows the file calls take UTF-16, so every name is turned
// into UTF-16 at the call and back into UTF-8 when it is read from the
// system; the narrow calls would pass it through the ANSI code page, which
// cannot hold most names.  On Linux the text is the bytes the system gives.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

// UTF-16 as UTF-8.  A lone surrogate (a Windows name may hold one) becomes
// its three-byte form, which is not UTF-8: the name checks then refuse the
// name as not UTF-8, and PackFromUtf8 gives the same UTF-16 back, so the
// file can still be opened and named in a message.
std::string PackToUtf8(const std::u16string& text);
// UTF-8 (and the three-byte forms of lone surrogates) as UTF-16.  A byte
// that starts no sequence becomes U+FFFD.
std::u16string PackFromUtf8(const std::string& text);

// The code point of the UTF-8 sequence at `at` of `text` (at < size), in
// `code`, and the sequence's length in bytes: 1 to 4, surrogates' forms
// included; 0 for a byte that starts no sequence.
size_t PackDecodeAt(const std::string& text, size_t at, uint32_t& code);

// The path named by UTF-8 text, and the UTF-8 text of a path: as the
// system writes it, or with '/' as the separator (PackGenericText).
std::filesystem::path PackPath(const std::string& text);
std::string PackPathText(const std::filesystem::path& path);
std::string PackGenericText(const std::filesystem::path& path);

// What the packer needs of a file's status, through links.
struct PackFileStatus {
  bool directory = false;
  bool regular = false;
  int64_t modified = 0;  // seconds since 1970, UTC
  uint64_t size = 0;
};
// FALSE, with errno set, when `path` cannot be reached.
bool PackStatus(const std::string& path, PackFileStatus& status);
// open() for reading, as bytes; -1 with errno on failure.
int PackOpenForReading(const std::string& path);
// open() of a new file for writing, as bytes, with `mode` (O_EXCL: never
// what is there); -1 with errno on failure, EEXIST when the name is taken.
int PackOpenNew(const std::string& path, int mode);
// fopen() with a UTF-8 name; nullptr with errno on failure.
std::FILE* PackOpenStream(const std::string& path, const char* mode);
// remove() and rename() (which replaces `to`); 0 done, -1 with errno.
int PackRemove(const std::string& path);
int PackRename(const std::string& from, const std::string& to);
