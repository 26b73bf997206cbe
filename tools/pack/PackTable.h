// `create --table`: an archive whose members are listed one per line in a
// table, in the order given, for an archive that must come out exactly so.
//
//   # a comment
//   time 2007-06-29 10:07:16 ntfs     members below: this time, as a Windows
//                                     zip tool stamps it
//   dir      -            docs/       a folder member
//   stored   notes.txt    docs/a.txt  a file member from <source dir>/notes.txt
//   deflated notes.txt    docs/b.txt
//
// Kind, source and the name, which runs to the line's end and may hold
// blanks.  The table is UTF-8 (a byte order mark is skipped), and so are the
// names: the rules of PackNameProblem apply.  A `time` line stamps the members after it with that
// time in the DOS fields of both headers and in an NTFS timestamp block of the central header only;
// members before any `time` line take their file's modification time as `create` does (folders:
// 1980-01-01).
#pragma once

#include "tools/zipwriter/ZipWriter.h"

#include <string>

// Adds the members listed in `tablePath` to `writer`, reading their bytes
// from files in `sourceDir`.  FALSE, with `error` naming the table line or
// the file and the reason, when the table or a source file cannot be read,
// a line is malformed or a name is refused.
bool PackAddTable(const std::string& tablePath, const std::string& sourceDir, CZipWriter& writer,
                  std::string& error);
