/*
 * Keeps a gapless array of header positions that grows by doubling; a table must start zeroed.
 */
#include "zipreader/ZipHeaderPositions.h"

#include <cstdlib>

namespace {

const DWORD kFirstCapacity = 64;

bool Grow(ZipHeaderPositions* table, DWORD memberCount) {
  // For 100 members the capacity goes 64, then 100 instead of 128.
  DWORD capacity = table->capacity == 0 ? kFirstCapacity : table->capacity * 2;
  if (capacity > memberCount) {
    capacity = memberCount;
  }
  void* grown = std::realloc(table->positions, sizeof(DWORD) * capacity);
  if (grown == nullptr) {
    return false;
  }
  table->positions = static_cast<DWORD*>(grown);
  table->capacity = capacity;
  return true;
}

}  // namespace

void RememberHeaderPosition(ZipHeaderPositions* table, DWORD index, DWORD position,
                            DWORD memberCount) {
  // Also guarantees that Grow has room to add, as count is below memberCount here.
  if (index != table->count || index >= memberCount) {
    return;
  }
  if (table->count == table->capacity && !Grow(table, memberCount)) {
    return;
  }
  table->positions[table->count] = position;
  table->count += 1;
}

// Leaves the table empty and ready to be filled again.
void FreeHeaderPositions(ZipHeaderPositions* table) {
  std::free(table->positions);
  table->positions = nullptr;
  table->count = 0;
  table->capacity = 0;
}
