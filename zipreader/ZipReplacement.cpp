#include "zipreader/ZipReplacement.h"

#include <cstdio>

namespace {

// Names are tried in turn; another process (or a leftover) may hold one.
const int kNameAttempts = 64;

// The new file under a temporary name: made by FolderCreateFile, or, for
// an unnamed file, linked under it.
bool TakeTemporaryName(ZipReplacement* replacement, bool link) {
  const ZipTargetPlace* place = replacement->place;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    if (!MakeTemporaryName(replacement->temporary, sizeof(replacement->temporary))) {
      break;
    }
    if (link) {
      if (FolderLinkFile(place->folder, replacement->handle, replacement->temporary,
                         FolderNameAnsi)) {
        return true;
      }
    } else {
      // A new file only: never opens what is there, a link included.
      replacement->handle = FolderCreateFile(place->folder, replacement->temporary,
                                             replacement->attributes, FolderNameAnsi);
      if (replacement->handle != INVALID_HANDLE_VALUE) {
        return true;
      }
    }
    if (FolderGetAttributes(place->folder, replacement->temporary, FolderNameAnsi) ==
        INVALID_FILE_ATTRIBUTES) {
      break;  // not a name taken: the folder refuses new files
    }
  }
  replacement->temporary[0] = '\0';
  return false;
}

// Replaces the target with the kept file, through its temporary name.
bool MoveOverTarget(ZipReplacement* replacement) {
  const ZipTargetPlace* place = replacement->place;
  return FolderMoveFile(place->folder, replacement->handle, replacement->temporary, place->leaf,
                        place->kind) != FALSE;
}

// Gives the unnamed file the target's name: by a link where the name is
// free, which never replaces anything; where it is taken (by a target that
// was there or that came meanwhile), by a move from a temporary name, linked
// just before, once what holds the name is known to be a file that may be
// replaced.  A link refused for another reason leaves nothing under the
// name, and the move is tried as well.
bool NameUnnamedFile(ZipReplacement* replacement) {
  const ZipTargetPlace* place = replacement->place;
  if (!replacement->targetExists) {
    if (FolderLinkFile(place->folder, replacement->handle, place->leaf, place->kind)) {
      return true;
    }
    if (!MayReplace(*place)) {
      return false;
    }
  }
  return TakeTemporaryName(replacement, true) && MoveOverTarget(replacement);
}

}  // namespace

bool MakeTemporaryName(char* name, size_t size) {
  DWORD number = 0;
  if (!FolderRandomBytes(&number, sizeof(number))) {
    return false;
  }
  std::snprintf(name, size, "~zip%08lx.tmp", static_cast<unsigned long>(number));
  return true;
}

bool BeginReplacement(const ZipTargetPlace* place, DWORD attributes, bool checkLate,
                      ZipReplacement* replacement) {
  replacement->place = place;
  replacement->attributes = attributes;
  replacement->temporary[0] = '\0';
  replacement->atTarget = false;
  replacement->targetExists = false;
  replacement->handle = INVALID_HANDLE_VALUE;
  if (!checkLate && !MayReplace(*place, &replacement->targetExists)) {
    return false;
  }
  replacement->handle = FolderCreateUnnamedFile(place->folder, attributes);
  if (replacement->handle != INVALID_HANDLE_VALUE) {
    return true;
  }
  // A named file: where it is made depends on what is there now.
  if (checkLate && !MayReplace(*place, &replacement->targetExists)) {
    return false;
  }
  if (!replacement->targetExists && kFolderCreatedFilesVanish) {
    // Nothing under the target's name: the file is made there, and the
    // system removes it unless it is kept.
    replacement->handle = FolderCreateFile(place->folder, place->leaf, attributes, place->kind);
    replacement->atTarget = replacement->handle != INVALID_HANDLE_VALUE;
    if (replacement->atTarget) {
      return true;
    }
  }
  return TakeTemporaryName(replacement, false);
}

bool CommitReplacement(ZipReplacement* replacement, const FILETIME* creation,
                       const FILETIME* access, const FILETIME* write) {
  const bool unnamed = !replacement->atTarget && replacement->temporary[0] == '\0';
  bool kept = FolderKeepFile(replacement->handle, replacement->attributes, creation, access,
                             write) != FALSE;
  if (kept && unnamed) {
    kept = NameUnnamedFile(replacement);
  } else if (kept && !unnamed && !replacement->atTarget) {
    kept = MoveOverTarget(replacement);
  }
  if (!kept) {
    DiscardReplacement(replacement);
    return false;
  }
  CloseHandle(replacement->handle);
  replacement->handle = INVALID_HANDLE_VALUE;
  return true;
}

void DiscardReplacement(ZipReplacement* replacement) {
  const ZipTargetPlace* place = replacement->place;
  if (replacement->atTarget) {
    FolderRemoveFile(place->folder, replacement->handle, place->leaf, place->kind);
  } else {
    FolderRemoveFile(place->folder, replacement->handle,
                     replacement->temporary[0] == '\0' ? nullptr : replacement->temporary,
                     FolderNameAnsi);
  }
  replacement->handle = INVALID_HANDLE_VALUE;
}
