// Member extraction into memory, an OS file handle or a named file
// (ZipArchive::Extract), and the directory creation it needs.
#pragma once

#include "zipreader/ZipArchiveHandle.h"

// True for a relative path that stays under the directory it is joined to:
// not starting with '/' or '\', holding no ':' (drive letters, streams) and
// no ".." component.
bool IsContainedPath(const char* path);
// Creates `basePath` + `relativePath` and its parents under `basePath`
// (which ends in a backslash), parents first.  Paths that do not fit in
// MAX_PATH bytes are not created.
void CreateDirectoryChain(const char* basePath, const char* relativePath);
