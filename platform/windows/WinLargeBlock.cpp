#include "platform/LargeBlock.h"

// Large pages on Windows are locked in memory and need the lock-memory
// privilege, which a program does not have by default; the block keeps the
// pages it has.
void AdviseLargeBlock(void*, size_t) {}
