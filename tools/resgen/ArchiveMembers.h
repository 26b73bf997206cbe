// Reads the member table of the demo archive: one member per line, its
// kind, the file that holds its bytes and its name (see
// resources/archive/members.txt), and stamps every member as the Windows zip
// tool that made the original archive did.
#pragma once

#include "tools/zipwriter/ZipWriter.h"

#include <string>

// Adds the members listed in `tablePath` to `writer`, reading their bytes
// from files in `sourceDir`.  FALSE, with `error` saying why, when the table
// or a source file cannot be read or a line is malformed.
bool AddArchiveMembers(const std::string& tablePath, const std::string& sourceDir,
                       CZipWriter& writer, std::string& error);
