// Where a file extraction may write: the containment test for relative
// paths, and the walk that reaches a target's folder.  The walk goes from
// the base folder down one component at a time through held folders
// (platform/Folder.h), creating what is missing: each folder is checked to
// be a plain folder (no link, reparse point or file) through the handle
// that is then used, so nothing renamed or planted meanwhile can lead it
// outside the base.  The folder a file extraction reached stays held for
// the next one: consecutive members in one folder reuse it instead of
// walking again from the base.
#pragma once

#include "platform/Folder.h"
#include "zipreader/ZipArchive.h"

// An archive's base folder, and the chain of folders held since the last
// file extraction below it.
struct ZipTargetBase {
  char path[kFolderPathCapacity];      // ends in a separator; empty: no base
  FolderNameKind kind;                 // how the bytes of `path` are read
  HFOLDER held;                        // owned; the folder `heldPath` reached, or null
  char heldPath[kFolderPathCapacity];  // the relative folder part it was reached by
  size_t heldLength;
  FolderNameKind heldKind;
};

// Takes the base from the process's current directory, read through the
// wide calls on Windows (so kept as UTF-8) and as bytes on Linux; an empty
// base (no folder is ever created) when it cannot be read or does not fit.
// Any held chain is released first.
void SetTargetBase(ZipTargetBase* base);

// Releases the held chain, if any.
void ReleaseHeldChain(ZipTargetBase* base);

// A named target's place: the held folder that receives the file, and the
// file's own name in it.
struct ZipTargetPlace {
  HFOLDER folder;    // FolderClose through ReleaseTarget when done
  const char* leaf;  // the last component of the target name; not owned
  FolderNameKind kind;
  bool held;  // `folder` is the base's held chain, not the place's own
};

// Creates `relativePath` (which passed ZipIsContainedPath) and its parents
// under the base, parents first, each component checked before it is
// entered.  False when a component is a link, reparse point or file, when
// one cannot be created, or when base and path do not fit in
// kFolderPathCapacity.
bool CreateDirectoryChain(ZipTargetBase* base, const char* relativePath, FolderNameKind kind);

// The place of a file extraction's target: a contained relative target
// counts from the base, its folders created there first, and its folder
// becomes the base's held chain (the one already held when the folder
// part is the same, with the same kind); any other target is taken as
// named (its folder opened as it stands) and no folder is created.  False
// when the target is null, names no file (empty, or ends in a separator),
// does not fit, or its folders are refused.
bool ResolveTarget(ZipTargetBase* base, const char* target, FolderNameKind kind,
                   ZipTargetPlace* place);

// Ends the use of a place: a folder of its own is closed; the held chain
// stays held for the next member when `kept`, and is released otherwise,
// so that a failed member is followed by a fresh walk.
void ReleaseTarget(ZipTargetBase* base, ZipTargetPlace* place, bool kept);

// Whether an existing file under the place's name may be replaced: true when
// there is none, or when it is a plain disk file (no link, reparse point,
// directory or device) that could be opened for writing now (no share mode
// of another open forbids it).  `exists`, when not null, says whether
// anything was under the name.
bool MayReplace(const ZipTargetPlace& place, bool* exists = nullptr);
