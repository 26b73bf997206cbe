// Advice on large blocks reaches whole 2 MiB pages inside the block and
// nothing around it: the kernel splits a mapping where advice begins and
// ends, so the mappings that /proc/self/maps and smaps list around the
// block show where it went.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/LargeBlock.h"

namespace {

const uintptr_t kHuge = uintptr_t(2) << 20;

struct Mapping {
  uintptr_t start;
  uintptr_t end;
  bool huge;  // "hg" among its VmFlags
};

// The mappings of this process that overlap [from, to).
std::vector<Mapping> MappingsIn(uintptr_t from, uintptr_t to) {
  std::vector<Mapping> mappings;
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  while (std::getline(smaps, line)) {
    uintptr_t start = 0, end = 0;
    char dash = 0;
    std::istringstream header(line);
    if (line.find("VmFlags:") == 0) {
      if (!mappings.empty()) mappings.back().huge = line.find(" hg") != std::string::npos;
    } else if (header >> std::hex >> start >> dash >> end && dash == '-' && start < to &&
               end > from) {
      mappings.push_back({start, end, false});
    }
  }
  return mappings;
}

// Whether [from, to) has the advice throughout (or nowhere, for `huge`
// false).
bool AdvisedThroughout(const std::vector<Mapping>& mappings, uintptr_t from, uintptr_t to,
                       bool huge) {
  for (const Mapping& m : mappings)
    if (m.start < to && m.end > from && m.huge != huge) return false;
  return true;
}

TEST(LargeBlock, AdviceStaysOnWholeHugePagesInsideTheBlock) {
  // A reservation of 16 MiB with the block at an odd place inside it.
  const size_t reserved = 16u << 20;
  void* region =
      mmap(nullptr, reserved + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(region, MAP_FAILED);
  const uintptr_t base = (reinterpret_cast<uintptr_t>(region) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t block = base + kHuge / 2 + 16;
  const size_t size = 9u << 20;
  AdviseLargeBlock(reinterpret_cast<void*>(block), size);

  const uintptr_t first = base + kHuge;                 // first whole page inside
  const uintptr_t end = (block + size) & ~(kHuge - 1);  // end of the last
  const std::vector<Mapping> around = MappingsIn(base, base + reserved);
  if (AdvisedThroughout(around, first, end, false)) {
    munmap(region, reserved + kHuge);
    GTEST_SKIP() << "this kernel keeps no huge page advice";
  }
  EXPECT_TRUE(AdvisedThroughout(around, first, end, true));
  EXPECT_TRUE(AdvisedThroughout(around, base, first, false));
  EXPECT_TRUE(AdvisedThroughout(around, end, base + reserved, false));
  munmap(region, reserved + kHuge);
}

TEST(LargeBlock, SmallBlocksAndNullAreLeftAlone) {
  const size_t size = kLargeBlockMinimum - 1;
  void* region =
      mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(region, MAP_FAILED);
  const uintptr_t base = (reinterpret_cast<uintptr_t>(region) + kHuge - 1) & ~(kHuge - 1);
  AdviseLargeBlock(reinterpret_cast<void*>(base), size - kHuge);
  AdviseLargeBlock(nullptr, 64u << 20);
  EXPECT_TRUE(
      AdvisedThroughout(MappingsIn(base, base + size - kHuge), base, base + size - kHuge, false));
  munmap(region, size + kHuge);
}

}  // namespace
