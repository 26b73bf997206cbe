// Advice on a block of many megabytes that has just been allocated and is
// about to be written whole (a member inflated in one call, say).  Such a
// block's first writes fault every page in; with 4 KiB pages a 64 MiB block
// takes 16,384 faults, which in a virtual machine can cost as much as the
// inflate that fills it.  The advice asks for fewer, larger pages where the
// system offers them without privileges.  It changes nothing of the block's
// contents or of how it is freed, and may do nothing at all.
#pragma once

#include <cstddef>

// Blocks smaller than this are left alone: they gain too little.
const size_t kLargeBlockMinimum = 4u << 20;

// Linux: transparent huge pages (madvise MADV_HUGEPAGE) for the part of the
// block that whole 2 MiB pages cover.  Windows: nothing, since large pages
// there need the lock-memory privilege and memory that cannot be paged.
void AdviseLargeBlock(void* block, size_t size);
