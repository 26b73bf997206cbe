// Where a file extraction may write: the containment test for relative
// paths, and the walk that reaches a target's folder.  The walk goes from
// the base folder down one component at a time through held folders
// (platform/Folder.h), creating what is missing: each folder is checked to
// be a plain folder (no link, reparse point or file) through the handle
// that is then used, so nothing renamed or planted meanwhile can lead it
// outside the base.
#pragma once

#include "platform/Folder.h"
#include "zipreader/ZipArchive.h"

// A named target's place: the held folder that receives the file, and the
// file's own name in it.
struct ZipTargetPlace {
  HFOLDER folder;    // owned; FolderClose when done
  const char* leaf;  // the last component of the target name; not owned
  FolderNameKind kind;
};

// Creates `relativePath` (which passed ZipIsContainedPath) and its parents
// under `basePath`, parents first, each component checked before it is
// entered.  False when a component is a link, reparse point or file, when
// one cannot be created, or when base and path do not fit in
// kFolderPathCapacity.
bool CreateDirectoryChain(const char* basePath, const char* relativePath, FolderNameKind kind);

// The place of a file extraction's target: a contained relative target
// counts from `basePath`, its folders created there first; any other target
// is taken as named (its folder opened as it stands) and no folder is
// created.  False when the target is null, names no file (empty, or ends in
// a separator), does not fit, or its folders are refused.
bool ResolveTarget(const char* basePath, const char* target, FolderNameKind kind,
                   ZipTargetPlace* place);

// Whether an existing file under the place's name may be replaced: true when
// there is none, or when it is a plain disk file (no link, reparse point,
// directory or device) that could be opened for writing now (no share mode
// of another open forbids it).  `exists`, when not null, says whether
// anything was under the name.
bool MayReplace(const ZipTargetPlace& place, bool* exists = nullptr);
