#include "zipreader/ZipExtract.h"

#include "zipreader/ZipMemberReader.h"
#include "zipreader/ZipPieceWriter.h"
#include "zipreader/ZipReplacement.h"
#include "zipreader/ZipTargetName.h"
#include "zipreader/ZipWholeInflate.h"

#include <cstdlib>
#include <cstring>

namespace {

const DWORD kCopySize = 16384;

// The largest member whose target is looked at only once its bytes are
// written, when the link under the target's name finds it taken
// (ZipReplacement.h): most targets are new, and the look-up before the
// write is one call per file that the link makes anyway.  A larger member
// is refused before it is inflated, if it is to be.
const DWORD kLateCheckSize = 256 * 1024;

// Where a file extraction writes: the caller's handle, or a temporary file
// that replaces the named target once the member is whole.
struct ZipOutput {
  HANDLE handle;
  bool named;
  ZipTargetPlace place;
  ZipReplacement replacement;
};

// Opens the output of a file extraction.  A named target gets its
// folders under the base path, must be a file that may be replaced (asked
// now, or for a small member once it is written), and is written through
// a temporary file beside it.
ZipStatus OpenOutput(ZipTargetBase* base, const ZipMemberInfo& info, const ZipTargetName& name,
                     void* target, int32_t kind, ZipOutput* output) {
  output->named = kind == ZipIoFileName;
  output->handle = target;
  output->place.folder = nullptr;
  output->place.held = false;
  if (!output->named) {
    return target == INVALID_HANDLE_VALUE ? ZipFileNotOpened : ZipSuccess;
  }
  const bool checkLate = info.uncompressedSize <= kLateCheckSize;
  if (!ResolveTarget(base, name.bytes, name.kind, &output->place) ||
      !BeginReplacement(&output->place, info.attributes, checkLate, &output->replacement)) {
    ReleaseTarget(base, &output->place, false);
    return ZipFileNotOpened;
  }
  output->handle = output->replacement.handle;
  return ZipSuccess;
}

// Writes a stored member from where its bytes lie, without a copy; false
// when reading or writing fails.
bool WriteStored(ZipArchiveState* state, HANDLE output) {
  for (;;) {
    const BYTE* bytes = nullptr;
    const int32_t count = ReadStoredInPlace(state, kStreamPiece, &bytes);
    if (count <= 0) {
      return count == 0;
    }
    DWORD written = 0;
    if (!WriteFile(output, bytes, static_cast<DWORD>(count), &written, nullptr)) {
      return false;
    }
  }
}

// Inflates a deflated member into `block`, `size` bytes at a time, and
// writes each piece; false when reading, inflating or writing fails.
bool WriteInflated(ZipArchiveState* state, HANDLE output, BYTE* block, DWORD size) {
  for (;;) {
    const int32_t count = ReadMemberData(state, block, size);
    if (count <= 0) {
      return count == 0;
    }
    DWORD written = 0;
    if (!WriteFile(output, block, static_cast<DWORD>(count), &written, nullptr)) {
      return false;
    }
  }
}

// As WriteInflated, for a member too big to be inflated whole: each piece
// is written on a thread of its own while the next is inflated into a
// second block, so that the writes cost no inflating time.  Without a
// second block or a thread, the pieces are written in turn.
bool WriteInflatedOverlapped(ZipArchiveState* state, HANDLE output, BYTE* block, DWORD size) {
  BYTE* second = static_cast<BYTE*>(std::malloc(size));
  CZipPieceWriter writer(output);
  if (second == nullptr || !writer.Start()) {
    std::free(second);
    return WriteInflated(state, output, block, size);
  }
  BYTE* blocks[2] = {block, second};
  int next = 0;
  bool ok = true;
  for (;;) {
    const int32_t count = ReadMemberData(state, blocks[next], size);
    if (count <= 0) {
      ok = count == 0;
      break;
    }
    if (!writer.Wait()) {
      ok = false;
      break;
    }
    writer.Hand(blocks[next], static_cast<DWORD>(count));
    next ^= 1;
  }
  const bool written = writer.Finish();
  std::free(second);
  return ok && written;
}

// Reads the current member through and writes it out; false when reading,
// writing or the CRC-32 check fails.  A stored member is written from the
// source in pieces of kStreamPiece.  A deflated member up to a bound is
// inflated whole (ZipWholeInflate.h) and written in one write; a larger
// one streams through a block of kStreamPiece, a small one through a
// buffer on the stack.
bool CopyMember(ZipArchiveState* state, HANDLE output) {
  BeginMemberRead(state);
  bool copied = false;
  if (state->openMember != nullptr && state->openMember->method == 0) {
    copied = WriteStored(state, output);
  } else {
    DWORD size = 0;
    BYTE* block = WholeMemberBlock(state, &size);
    const bool whole = block != nullptr;
    if (!whole) {
      block = MemberPieceBlock(state, &size);
    }
    BYTE buffer[kCopySize];
    if (block == nullptr) {
      copied = WriteInflated(state, output, buffer, kCopySize);
    } else if (!whole && size >= kStreamPiece) {
      copied = WriteInflatedOverlapped(state, output, block, size);
    } else {
      copied = WriteInflated(state, output, block, size);
    }
    std::free(block);
  }
  // The CRC-32 is known once the read ends; a mismatch is a failure too.
  return EndMemberRead(state) != ReaderCrcMismatch && copied;
}

// Gives a complete disk file the member's times.  A named target is
// replaced only by a complete member; otherwise it stays as it was.  A
// refused replacement fails the member as a refused path does.
ZipStatus FinishOutput(ZipTargetBase* base, const ZipMemberInfo& info, ZipOutput* output,
                       bool copied) {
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
  ReleaseTarget(base, &output->place, status == ZipSuccess);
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
      CreateDirectoryChain(&targetBase, name.bytes, name.kind);
    }
    return ZipSuccess;
  }
  if (kind == ZipIoFileName && target == nullptr) {
    return ZipFileNotOpened;
  }
  ZipOutput output;
  const ZipStatus opened = OpenOutput(&targetBase, info, name, target, kind, &output);
  if (opened != ZipSuccess) {
    return opened;
  }
  const bool copied = CopyMember(state, output.handle);
  return FinishOutput(&targetBase, info, &output, copied);
}
