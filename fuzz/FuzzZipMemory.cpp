// The engine over a memory block: open, describe every member in index
// order, then a few out of order and the count, extract every member into
// memory through small and odd-sized buffers, close.  Sanitizers catch any
// read or write outside a buffer and any leak; the checks below catch
// answers that contradict each other.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zipreader/ZipArchive.h"

namespace {

// Buffer sizes for extraction, picked per member so that every run uses a
// mix of one-byte, odd and block-crossing reads.
const DWORD kBufferSizes[] = {1, 3, 17, 255, 4096, 16385, 65537};
// Output delivered per member before the target stops reading it; a short
// input can declare and even inflate to far more.
const size_t kOutputLimit = 1u << 20;

void Check(bool condition) {
  if (!condition) abort();
}

void DescribeMember(ZipHandle* handle, int index, int count) {
  ZipMemberInfo info;
  memset(&info, 0xA5, sizeof info);
  const ZipStatus status = ZipGetMember(handle, index, &info);
  if (index < -1 || index >= count) Check(status == ZipInvalidArgument);
  if (status == ZipSuccess) {
    Check(memchr(info.name, 0, sizeof info.name) != nullptr);
    if (index >= 0) Check(info.index == index);
  }
}

void ExtractMember(ZipHandle* handle, int index, std::vector<BYTE>& buffer) {
  const DWORD size = kBufferSizes[(index + buffer.size()) % 7];
  size_t delivered = 0;
  ZipStatus status;
  do {
    status = ZipExtractMember(handle, index, buffer.data(), size, ZipIoMemory);
    delivered += size;
  } while (status == ZipDataPending && delivered < kOutputLimit);
  Check(status == ZipSuccess || status == ZipDataPending || status == ZipInflateError);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The engine reads the block in place; a copy of exactly `size` bytes
  // lets the sanitizer see any read past its end.
  std::vector<BYTE> archive(data, data + size);
  ZipHandle* handle = ZipOpenArchive(archive.data(), static_cast<DWORD>(size), ZipIoMemory);
  if (handle == nullptr) return 0;

  ZipMemberInfo countInfo;
  Check(ZipGetMember(handle, -1, &countInfo) == ZipSuccess);
  const int count = countInfo.index;
  Check(count >= 0 && count <= 65535);

  for (int i = 0; i < count; ++i) DescribeMember(handle, i, count);
  const int outOfOrder[] = {count - 1, 0, count / 2, count, -1, -2, count / 3};
  for (int index : outOfOrder) DescribeMember(handle, index, count);

  std::vector<BYTE> buffer(65537 + (size & 1));
  for (int i = 0; i < count && i < 4096; ++i) ExtractMember(handle, i, buffer);
  // A member left open by a partial read must be ended by close.
  if (count > 0) ZipExtractMember(handle, count - 1, buffer.data(), 1, ZipIoMemory);

  Check(ZipCloseArchive(handle) == ZipSuccess);
  return 0;
}
