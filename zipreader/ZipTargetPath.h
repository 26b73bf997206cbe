// Where a file extraction may write: the containment test for relative
// paths, the directory walk that creates a target's directories under the
// base path one component at a time without passing through a link or
// reparse point that is already there, and the check of the target's own
// name.
#pragma once

#include "zipreader/ZipArchive.h"

// Creates `basePath` + `relativePath` and its parents under `basePath`
// (which ends in a backslash), parents first.  Every component that already
// exists must be a plain directory: a link, reparse point or file among
// them refuses the whole path before anything is created.  False when
// refused, when a directory cannot be created, or when a path does not fit
// in MAX_PATH bytes.
bool CreateDirectoryChain(const char* basePath, const char* relativePath);

// The full name a file extraction writes to, in `full` (MAX_PATH bytes): a
// contained relative target counts from `basePath`, its directories created
// there first with CreateDirectoryChain; any other target is taken as named
// and no directory is created.  False when the target is null, does not fit,
// or its directories are refused.
bool ResolveTarget(const char* basePath, const char* target, char* full);

// Whether an existing file of that name may be replaced: true when there is
// none, or when it is a plain disk file (no link, reparse point, directory
// or device) that could be opened for writing now (no share mode of another
// open forbids it).
bool MayReplace(const char* full);
