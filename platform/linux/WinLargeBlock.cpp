#include "platform/LargeBlock.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

const uintptr_t kHugePage = uintptr_t(2) << 20;

}  // namespace

void AdviseLargeBlock(void* block, size_t size) {
  if (block == nullptr || size < kLargeBlockMinimum) {
    return;
  }
  // Only whole huge pages inside the block: advice that reached past it
  // would reach memory the allocator has given to someone else.
  const uintptr_t start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (start + size) & ~(kHugePage - 1);
  if (end > first) {
    // Advice that the kernel refuses (no transparent huge pages) leaves
    // the block as it was, so the result is of no interest.
    madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  }
}
