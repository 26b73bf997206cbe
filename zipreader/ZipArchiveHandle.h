// The archive object behind a ZipHandle: the archive's state, the member
// left open by a partial extraction into memory, a one-record cache of the
// member described last, and the base folder under which extraction creates
// directories, with the chain of folders held since the last file
// extraction.
#pragma once

#include "platform/Folder.h"
#include "zipreader/ZipCentralDirectory.h"
#include "zipreader/ZipTargetPath.h"

class ZipArchive {
 public:
  ZipStatus Open(const void* source, DWORD length, int32_t kind);
  ZipStatus GetMember(int32_t index, ZipMemberInfo* info);
  ZipStatus GetMemberName(int32_t index, char* name, DWORD capacity, BOOL* utf8);
  ZipStatus Extract(int32_t index, void* target, DWORD length, int32_t kind);
  ZipStatus Close();

  ZipArchiveState* state = nullptr;
  int32_t openMemberIndex = -1;
  ZipMemberInfo cachedInfo = {};
  int32_t cachedIndex = -1;
  ZipTargetBase targetBase = {};

 private:
  void EndOpenMember();
  ZipStatus ExtractToMemory(int32_t index, void* target, DWORD length);
  ZipStatus ExtractToFile(int32_t index, void* target, int32_t kind);
};
