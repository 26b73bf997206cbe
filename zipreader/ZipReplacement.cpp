#include "zipreader/ZipReplacement.h"

#include <atomic>
#include <cstdio>

namespace {

// Names are tried in turn; another process (or a leftover) may hold one.
const int kNameAttempts = 64;
std::atomic<DWORD> g_nextName{0};

void TemporaryName(DWORD number, char* name, size_t size) {
  std::snprintf(name, size, "~zip%08lx.tmp", static_cast<unsigned long>(number));
}

void RemoveTemporary(ZipReplacement* replacement) {
  CloseHandle(replacement->handle);
  replacement->handle = INVALID_HANDLE_VALUE;
  FolderDeleteFile(replacement->place->folder, replacement->temporary, FolderNameAnsi);
}

}  // namespace

bool BeginReplacement(const ZipTargetPlace* place, DWORD attributes, ZipReplacement* replacement) {
  replacement->place = place;
  replacement->handle = INVALID_HANDLE_VALUE;
  const DWORD seed = GetCurrentProcessId() << 16;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    TemporaryName(seed + g_nextName++, replacement->temporary, sizeof(replacement->temporary));
    // A new file only: never opens what is there, a link included.
    replacement->handle =
        FolderCreateFile(place->folder, replacement->temporary, attributes, FolderNameAnsi);
    if (replacement->handle != INVALID_HANDLE_VALUE) {
      return true;
    }
    if (FolderGetAttributes(place->folder, replacement->temporary, FolderNameAnsi) ==
        INVALID_FILE_ATTRIBUTES) {
      return false;  // not a name taken: the folder refuses new files
    }
  }
  return false;
}

bool CommitReplacement(ZipReplacement* replacement) {
  const ZipTargetPlace* place = replacement->place;
  if (!FolderMoveFile(place->folder, replacement->handle, replacement->temporary, place->leaf,
                      place->kind)) {
    RemoveTemporary(replacement);
    return false;
  }
  CloseHandle(replacement->handle);
  replacement->handle = INVALID_HANDLE_VALUE;
  return true;
}

void DiscardReplacement(ZipReplacement* replacement) { RemoveTemporary(replacement); }
