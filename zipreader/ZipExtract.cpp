#include "zipreader/ZipExtract.h"

#include "zipreader/ZipMemberReader.h"
#include "zipreader/ZipReplacement.h"
#include "zipreader/ZipTargetName.h"
#include "zipreader/ZipWholeInflate.h"

#include <cstdlib>
#include <cstring>

namespace {

const DWORD kCopySize = 16384;

// Where a file extraction writes: the caller's handle, or a temporary file
// that replaces the named target once the member is whole.
struct ZipOutput {
  HANDLE handle;
  bool named;
  ZipTargetPlace place;
  ZipReplacement replacement;
};

// Opens the output of a file extraction.  A named target gets its
// folders under the base path, must be a file that may be replaced, and
// is written through a temporary file beside it.
ZipStatus OpenOutput(const char* basePath, const ZipMemberInfo& info, const ZipTargetName& name,
                     void* target, int32_t kind, ZipOutput* output) {
  output->named = kind == ZipIoFileName;
  output->handle = target;
  output->place.folder = nullptr;
  if (!output->named) {
    return target == INVALID_HANDLE_VALUE ? ZipFileNotOpened : ZipSuccess;
  }
  bool exists = false;
  if (!ResolveTarget(basePath, name.bytes, name.kind, &output->place) ||
      !MayReplace(output->place, &exists) ||
      !BeginReplacement(&output->place, info.attributes, exists, &output->replacement)) {
    FolderClose(output->place.folder);
    return ZipFileNotOpened;
  }
  output->handle = output->replacement.handle;
  return ZipSuccess;
}

// Reads the current member through and writes it out piece by piece; false
// when reading, writing or the CRC-32 check fails.
bool CopyMember(ZipArchiveState* state, HANDLE output) {
  BeginMemberRead(state);
  BYTE buffer[kCopySize];
  // A deflated member up to a bound is read whole (ZipWholeInflate.h) and
  // written from its block in one write, one system call for the member
  // instead of one for every 16 KiB.
  DWORD readSize = kCopySize;
  BYTE* whole = WholeMemberBlock(state, &readSize);
  BYTE* block = whole != nullptr ? whole : buffer;
  bool failed = false;
  for (;;) {
    const int32_t count = ReadMemberData(state, block, readSize);
    if (count <= 0) {
      failed = count < 0;
      break;
    }
    DWORD written = 0;
    if (!WriteFile(output, block, static_cast<DWORD>(count), &written, nullptr)) {
      failed = true;
      break;
    }
  }
  std::free(whole);
  // The CRC-32 is known once the read ends; a mismatch is a failure too.
  return EndMemberRead(state) != ReaderCrcMismatch && !failed;
}

// Gives a complete disk file the member's times.  A named target is
// replaced only by a complete member; otherwise it stays as it was.  A
// refused replacement fails the member as a refused path does.
ZipStatus FinishOutput(const ZipMemberInfo& info, ZipOutput* output, bool copied) {
  if (!output->named) {
    if (copied && GetFileType(output->handle) == FILE_TYPE_DISK) {
      SetFileTime(output->handle, &info.creationTime, &info.accessTime, &info.modificationTime);
    }
    return copied ? ZipSuccess : ZipWriteError;
  }
  ZipStatus status = ZipWriteError;
  if (!copied) {
    DiscardReplacement(&output->replacement);
  } else if (CommitReplacement(&output->replacement, &info.creationTime, &info.accessTime,
                               &info.modificationTime)) {
    status = ZipSuccess;
  } else {
    status = ZipFileNotOpened;
  }
  FolderClose(output->place.folder);
  return status;
}

}  // namespace

ZipStatus ZipArchive::Extract(int32_t index, void* target, DWORD length, int32_t kind) {
  if (state == nullptr || (kind != ZipIoHandle && kind != ZipIoFileName && kind != ZipIoMemory)) {
    return ZipInvalidArgument;
  }
  if (kind == ZipIoMemory) {
    return ExtractToMemory(index, target, length);
  }
  return ExtractToFile(index, target, kind);
}

ZipStatus ZipArchive::ExtractToMemory(int32_t index, void* target, DWORD length) {
  if (target == nullptr && length > 0) {
    EndOpenMember();
    return ZipInvalidArgument;
  }
  if (index != openMemberIndex) {
    EndOpenMember();
    if (index < 0 || DWORD(index) >= state->memberCount) {
      return ZipInvalidArgument;
    }
    // A member that cannot be reached or opened makes the read below fail.
    if (PositionOnMember(state, index)) {
      BeginMemberRead(state);
    }
    openMemberIndex = index;
  }
  const int32_t result = ReadMemberData(state, target, length);
  if (result > 0) {
    return ZipDataPending;
  }
  const int32_t end = EndMemberRead(state);
  openMemberIndex = -1;
  // A member whose data fails its CRC-32 is no success.
  return result == 0 && end != ReaderCrcMismatch ? ZipSuccess : ZipInflateError;
}

ZipStatus ZipArchive::ExtractToFile(int32_t index, void* target, int32_t kind) {
  EndOpenMember();
  if (index < 0 || DWORD(index) >= state->memberCount) {
    return ZipInvalidArgument;
  }
  if (!PositionOnMember(state, index)) {
    return ZipMemberDamaged;
  }
  ZipMemberInfo info;
  const ZipStatus described = GetMember(index, &info);
  if (described != ZipSuccess) {
    return described;
  }
  ZipTargetName name;
  const bool directory = (info.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (kind == ZipIoFileName && (directory || target != nullptr) &&
      !ChooseTargetName(state, directory ? nullptr : static_cast<const char*>(target), &name)) {
    return directory ? ZipSuccess : ZipFileNotOpened;
  }
  if (directory) {
    if (kind == ZipIoFileName && ZipIsContainedPath(name.bytes)) {
      CreateDirectoryChain(basePath, name.bytes, name.kind);
    }
    return ZipSuccess;
  }
  if (kind == ZipIoFileName && target == nullptr) {
    return ZipFileNotOpened;
  }
  ZipOutput output;
  const ZipStatus opened = OpenOutput(basePath, info, name, target, kind, &output);
  if (opened != ZipSuccess) {
    return opened;
  }
  const bool copied = CopyMember(state, output.handle);
  return FinishOutput(info, &output, copied);
}
