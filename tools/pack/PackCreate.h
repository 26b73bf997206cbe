// `create`: an archive of files and folders, the same bytes for the same
// inputs.  Members are named relative to a base folder with '/' separators,
// sorted by name, folders as members of their own, each stamped with its
// file's modification time (DOS fields in UTC, and an extended timestamp).
// Files are read and deflated in pieces by a worker per processor and
// written in order, so that memory stays bounded whatever their sizes.
#pragma once

#include "tools/pack/PackDeflate.h"
#include "tools/zipwriter/ZipWriter.h"

#include <string>
#include <vector>

struct PackCreateOptions {
  std::vector<std::string> inputs;  // files and folders (folders with all they hold)
  std::string base;                 // empty: the current folder
  bool store = false;               // store every file instead of deflating it
  int level = kPackDefaultLevel;    // libdeflate's level, or kPackBestLevel
  unsigned jobs = 0;                // workers; 0: one per processor
  uint64_t windowBytes = 0;         // bytes of pieces in flight; 0: the default
  size_t pieceBytes = 0;            // bytes of a piece; 0: the default
  size_t wholeBytes =
      0;  // the largest file of one piece; 0: the default (pieceBytes when that is given)
  // Globs of the members left out, and of the only files taken when any
  // is given (PackSelect.h).
  std::vector<std::string> excludes;
  std::vector<std::string> includes;
};

// Writes the archive of `options` as the file `out`, or to standard output
// when `out` is "-" (not to a terminal), never packing `out` itself nor its
// temporary file.  Refuses (FALSE, `error` naming the path and the reason,
// no file written) an input that cannot be read, one outside the base, and
// names the engine would not read back as written (every such name, one a
// line).
bool PackCreateArchive(const PackCreateOptions& options, const std::string& out,
                       std::string& error);

// The DOS date and time fields of a Unix time, in UTC, held to the range
// DOS can express.
void PackDosStamp(int64_t unixTime, uint16_t& dosDate, uint16_t& dosTime);
