/*
 * Routes allocations through one table so that a test can make a chosen one fail and see what
 * stays allocated. The wrapped C functions, the global operators and zlib's hooks meet in Allocate
 * and Release, except that realloc does its own bookkeeping. Arm starts a run from zero, Disarm
 * ends it, and the counters stay readable until the next Arm. The state is plain globals without a
 * lock, so a run must keep to one thread.
 */
#include "tests/hostile/CountingAllocator.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void __real_free(void* block);
int __real_inflateInit2_(z_streamp stream, int windowBits, const char* version, int streamSize);
}

namespace counting {
namespace {

struct Slot {
  void* block;
  size_t size;
};

// Open addressing over the block address; zero entries are free and
// removed entries are marked with a tombstone.
const size_t kSlots = 1 << 16;
void* const kTombstone = reinterpret_cast<void*>(1);
Slot g_slots[kSlots];

bool g_armed = false;
long g_successesLeft = -1;
bool g_injected = false;
long g_allocations = 0;
size_t g_liveBlocks = 0;
size_t g_liveBytes = 0;
size_t g_peakBytes = 0;
size_t g_largest = 0;

size_t Hash(void* block) {
  // The top 16 bits of the 64-bit product give an index from 0 to 65535, exactly the range of
  // kSlots, so the two must change together.
  return (reinterpret_cast<uintptr_t>(block) >> 4) * 0x9E3779B97F4A7C15ull >> 48;
}

void Record(void* block, size_t size) {
  for (size_t i = Hash(block);; i = (i + 1) & (kSlots - 1)) {
    if (g_slots[i].block == nullptr || g_slots[i].block == kTombstone) {
      g_slots[i] = {block, size};
      ++g_liveBlocks;
      g_liveBytes += size;
      if (g_liveBytes > g_peakBytes) g_peakBytes = g_liveBytes;
      return;
    }
  }
}

void Forget(void* block) {
  if (block == nullptr || g_liveBlocks == 0) return;
  // A block allocated while disarmed is not in the table; the search for it ends at an empty slot
  // and changes no count.
  for (size_t i = Hash(block); g_slots[i].block != nullptr; i = (i + 1) & (kSlots - 1)) {
    if (g_slots[i].block == block) {
      g_liveBytes -= g_slots[i].size;
      --g_liveBlocks;
      // Null here would end later searches too early: if two blocks hash to 7, the second sits at
      // 8 and is found only by passing 7.
      g_slots[i].block = kTombstone;
      return;
    }
  }
}

// Whether this allocation is to fail; counts it when armed.
bool ShouldFail(size_t size) {
  if (!g_armed) return false;
  ++g_allocations;
  if (size > g_largest) g_largest = size;
  if (g_successesLeft < 0) return false;
  // The budget stays at 0, so after Arm(2) the third request fails and so does each later one
  // until Disarm. A negative budget only counts.
  if (g_successesLeft == 0) {
    g_injected = true;
    return true;
  }
  --g_successesLeft;
  return false;
}

void* Allocate(size_t size) {
  if (ShouldFail(size)) return nullptr;
  // One byte for a request of 0, because operator new must not return null for it.
  void* block = __real_malloc(size == 0 ? 1 : size);
  if (block != nullptr && g_armed) Record(block, size);
  return block;
}

void Release(void* block) {
  Forget(block);
  __real_free(block);
}

// Widened before multiplying: 65536 items of 65536 bytes would wrap to 0 in 32 bits.
voidpf ZAlloc(voidpf, uInt items, uInt size) { return Allocate(size_t(items) * size); }

void ZFree(voidpf, voidpf block) { Release(block); }

}  // namespace

void Arm(long successes) {
  // Drops blocks still recorded from an earlier run, so that releasing them later does not lower
  // this run's counts.
  memset(g_slots, 0, sizeof g_slots);
  g_liveBlocks = g_liveBytes = g_peakBytes = g_largest = 0;
  g_allocations = 0;
  g_injected = false;
  g_successesLeft = successes;
  g_armed = true;
}

void Disarm() {
  g_armed = false;
  g_successesLeft = -1;
}

size_t LiveBlocks() { return g_liveBlocks; }
size_t PeakBytes() { return g_peakBytes; }
size_t LargestRequest() { return g_largest; }
long Allocations() { return g_allocations; }
bool FailureInjected() { return g_injected; }

}  // namespace counting

extern "C" {

void* __wrap_malloc(size_t size) { return counting::Allocate(size); }

void* __wrap_calloc(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  void* block = counting::Allocate(count * size);
  if (block != nullptr) memset(block, 0, count * size);
  return block;
}

void* __wrap_realloc(void* block, size_t size) {
  if (block == nullptr) return counting::Allocate(size);
  if (counting::ShouldFail(size)) return nullptr;
  // Forgotten first because the block may keep its address, and so that the old and new sizes do
  // not both count towards the peak.
  counting::Forget(block);
  void* moved = __real_realloc(block, size);
  if (moved != nullptr && counting::g_armed) counting::Record(moved, size);
  return moved;
}

void __wrap_free(void* block) { counting::Release(block); }

int __wrap_inflateInit2_(z_streamp stream, int windowBits, const char* version, int streamSize) {
  // A stream with hooks of its own keeps them. Without any, zlib would put in its default
  // allocator, whose calls need not pass through the wrapped malloc.
  if (stream != nullptr && stream->zalloc == nullptr && stream->zfree == nullptr) {
    stream->zalloc = counting::ZAlloc;
    stream->zfree = counting::ZFree;
    stream->opaque = nullptr;
  }
  return __real_inflateInit2_(stream, windowBits, version, streamSize);
}

}  // extern "C"

// The global operators go through the same table.
void* operator new(size_t size) {
  void* block = counting::Allocate(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return counting::Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return counting::Allocate(size);
}
void operator delete(void* block) noexcept { counting::Release(block); }
void operator delete[](void* block) noexcept { counting::Release(block); }
void operator delete(void* block, size_t) noexcept { counting::Release(block); }
void operator delete[](void* block, size_t) noexcept { counting::Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { counting::Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { counting::Release(block); }
