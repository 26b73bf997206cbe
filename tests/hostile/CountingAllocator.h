// A test allocator linked in with -Wl,--wrap for malloc, calloc, realloc,
// free and zlib's inflateInit2_ (which hands zlib our allocator whenever the
// caller leaves zalloc null), plus replacements of the global operator new
// and delete.  While armed it keeps every block it hands out in a table, so
// that a test can see which blocks are still live afterwards, the peak of
// live bytes, and can make allocations fail after a given number of
// successes.  It allocates nothing itself.
#pragma once

#include <cstddef>

namespace counting {

// Starts counting afresh; the allocation after `successes` successful ones
// fails, and every one after it (a negative number: none fails).
void Arm(long successes);
// Stops failing and recording new blocks; blocks already recorded are still
// removed from the table when freed.
void Disarm();

size_t LiveBlocks();      // recorded blocks not yet freed
size_t PeakBytes();       // largest total of recorded live bytes since Arm
size_t LargestRequest();  // largest single request since Arm (even a failed one)
long Allocations();       // allocations attempted since Arm
bool FailureInjected();   // whether an allocation was made to fail since Arm

}  // namespace counting
