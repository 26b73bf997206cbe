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

}  // namespace

bool MakeTemporaryName(char* name, size_t size) {
  DWORD number = 0;
  if (!FolderRandomBytes(&number, sizeof(number))) {
    return false;
  }
  std::snprintf(name, size, "~zip%08lx.tmp", static_cast<unsigned long>(number));
  return true;
}

bool BeginReplacement(const ZipTargetPlace* place, DWORD attributes, bool exists,
                      ZipReplacement* replacement) {
  replacement->place = place;
  replacement->attributes = attributes;
  replacement->temporary[0] = '\0';
  replacement->atTarget = false;
  replacement->targetExists = exists;
  replacement->handle = FolderCreateUnnamedFile(place->folder, attributes);
  if (replacement->handle != INVALID_HANDLE_VALUE) {
    return true;
  }
  if (!exists && kFolderCreatedFilesVanish) {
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
  const ZipTargetPlace* place = replacement->place;
  const bool unnamed = !replacement->atTarget && replacement->temporary[0] == '\0';
  bool kept = FolderKeepFile(replacement->handle, replacement->attributes, creation, access,
                             write) != FALSE;
  if (kept && unnamed &&
      (replacement->targetExists ||
       !FolderLinkFile(place->folder, replacement->handle, place->leaf, place->kind))) {
    // An existing target (or one that took the name meanwhile) is replaced
    // by a move from a temporary name, linked just before.
    kept = TakeTemporaryName(replacement, true) && MoveOverTarget(replacement);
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
