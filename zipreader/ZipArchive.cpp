// The public functions: a tagged handle over the archive object.
#include "zipreader/ZipArchive.h"

#include "zipreader/ZipArchiveHandle.h"

#include <new>

namespace {

const DWORD kArchiveTag = 1;

// Null is tested first because the tag is read through the pointer. Callers touch handle->archive
// only after this returns ZipSuccess.
ZipStatus CheckHandle(const ZipHandle* handle) {
  if (handle == nullptr) {
    return ZipInvalidArgument;
  }
  return handle->archiveTag == kArchiveTag ? ZipSuccess : ZipNotArchiveHandle;
}

}  // namespace

// The archive is opened before the handle is made, so a handle given out holds an opened archive.
ZipHandle* ZipOpenArchive(const void* source, DWORD length, ZipIoKind kind) {
  ZipArchive* archive = new (std::nothrow) ZipArchive;
  if (archive == nullptr) {
    return nullptr;
  }
  // A failed Open leaves no state behind, so deleting the object is enough here.
  if (archive->Open(source, length, kind) != ZipSuccess) {
    delete archive;
    return nullptr;
  }
  ZipHandle* handle = new (std::nothrow) ZipHandle;
  if (handle == nullptr) {
    // ZipArchive has no destructor that releases its state, so Close must run before the delete.
    archive->Close();
    delete archive;
    return nullptr;
  }
  handle->archiveTag = kArchiveTag;
  handle->archive = archive;
  return handle;
}

ZipStatus ZipGetMember(ZipHandle* handle, int32_t index, ZipMemberInfo* info) {
  const ZipStatus status = CheckHandle(handle);
  return status != ZipSuccess ? status : handle->archive->GetMember(index, info);
}

ZipStatus ZipExtractMember(ZipHandle* handle, int32_t index, void* target, DWORD length,
                           ZipIoKind kind) {
  const ZipStatus status = CheckHandle(handle);
  return status != ZipSuccess ? status : handle->archive->Extract(index, target, length, kind);
}

ZipStatus ZipGetMemberName(ZipHandle* handle, int32_t index, char* name, DWORD capacity,
                           BOOL* utf8) {
  const ZipStatus status = CheckHandle(handle);
  return status != ZipSuccess ? status
                              : handle->archive->GetMemberName(index, name, capacity, utf8);
}

ZipStatus ZipCloseArchive(ZipHandle* handle) {
  const ZipStatus status = CheckHandle(handle);
  if (status != ZipSuccess) {
    return status;
  }
  // The order matters: Close needs the object, and the object is reached through the handle, which
  // therefore goes last.
  handle->archive->Close();
  delete handle->archive;
  delete handle;
  return ZipSuccess;
}
