/*
 * Opens an archive, answers queries about its members by index, and closes it. Open builds the
 * central directory state that the queries need, and Close frees it. Both queries move that
 * state's single current member, so each first ends a partial extraction still in progress.
 */
#include "zipreader/ZipArchiveHandle.h"

#include "zipreader/ZipMemberInfo.h"
#include "zipreader/ZipMemberName.h"
#include "zipreader/ZipMemberReader.h"

#include <cstring>

void ZipArchive::EndOpenMember() {
  if (openMemberIndex != -1) {
    EndMemberRead(state);
    openMemberIndex = -1;
  }
}

ZipStatus ZipArchive::Open(const void* source, DWORD length, int32_t kind) {
  // One object holds one archive at a time; Close resets both fields, so Open can then succeed
  // again.
  if (state != nullptr || openMemberIndex != -1) {
    return ZipArchiveInUse;
  }
  SetTargetBase(&targetBase);
  if (kind == ZipIoHandle && GetFileType(const_cast<void*>(source)) != FILE_TYPE_DISK) {
    return ZipSourceNotDisk;
  }
  int32_t status = ZipSuccess;
  ZipSource* zs = OpenZipSource(source, length, kind, &status);
  if (zs == nullptr) {
    return static_cast<ZipStatus>(status);
  }
  // Takes ownership of zs and closes it on failure, so no cleanup is needed here.
  state = OpenCentralDirectory(zs, &status);
  return static_cast<ZipStatus>(status);
}

ZipStatus ZipArchive::GetMember(int32_t index, ZipMemberInfo* info) {
  // With 3 members, -1 to 2 pass; the sign test keeps -1 from becoming a huge DWORD.
  if (state == nullptr || info == nullptr || index < -1 ||
      (index >= 0 && DWORD(index) >= state->memberCount)) {
    return ZipInvalidArgument;
  }
  EndOpenMember();
  // Index -1 asks for the archive itself: a zeroed record whose index field carries the member
  // count.
  if (index == -1) {
    std::memset(info, 0, sizeof(*info));
    info->index = static_cast<int32_t>(state->memberCount);
    return ZipSuccess;
  }
  if (index == cachedIndex) {
    CopyMemberInfo(info, cachedInfo);
    return ZipSuccess;
  }
  if (!PositionOnMember(state, index)) {
    return ZipMemberDamaged;
  }
  // A failed description leaves the cached record as it was.
  const ZipStatus status = DescribeCurrentMember(state, &cachedInfo);
  if (status != ZipSuccess) {
    return status;
  }
  cachedIndex = cachedInfo.index;
  CopyMemberInfo(info, cachedInfo);
  return ZipSuccess;
}

ZipStatus ZipArchive::GetMemberName(int32_t index, char* name, DWORD capacity, BOOL* utf8) {
  if (state == nullptr || name == nullptr || utf8 == nullptr || index < 0 ||
      DWORD(index) >= state->memberCount) {
    return ZipInvalidArgument;
  }
  EndOpenMember();
  ZipNames names;
  if (!PositionOnMember(state, index) || !FindMemberNames(state, &names)) {
    return ZipMemberDamaged;
  }
  const bool unicode = names.unicode != nullptr;
  const char* bytes = unicode ? names.unicode : names.stored;
  DWORD length = unicode ? names.unicodeLength : names.storedLength;
  // The name ends at its first zero byte, even if the header gives a longer length.
  const void* zero = std::memchr(bytes, '\0', length);
  if (zero != nullptr) {
    length = static_cast<DWORD>(static_cast<const char*>(zero) - bytes);
  }
  // Equality fails too, because the terminator needs a byte: 8 characters need a capacity of 9.
  if (length >= capacity) {
    return ZipInvalidArgument;
  }
  std::memcpy(name, bytes, length);
  name[length] = '\0';
  *utf8 = unicode || (names.storedIsUtf8 && IsUtf8(bytes, length)) ? TRUE : FALSE;
  return ZipSuccess;
}

ZipStatus ZipArchive::Close() {
  // Must precede freeing the state, which EndMemberRead uses.
  EndOpenMember();
  ReleaseHeldChain(&targetBase);
  if (state != nullptr) {
    CloseCentralDirectory(state);
  }
  state = nullptr;
  return ZipSuccess;
}
