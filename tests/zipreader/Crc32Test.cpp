// The CRC-32 kernels against zlib's crc32: every length up to 300 and a
// few megabytes, at every alignment, from several starting values, whole
// and in pieces; the kernels that copy as they go; and the generator of the
// folding constants.
#include "zipreader/ZipCrc32.h"

#include "zipreader/ZipCrc32Kernels.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

typedef uint32_t (*Crc32Function)(uint32_t, const void*, size_t);

struct Kernel {
  const char* name;
  Crc32Function function;
  bool (*available)();
};

void PrintTo(const Kernel& kernel, std::ostream* out) { *out << kernel.name; }

bool Always() { return true; }

const Kernel kKernels[] = {
    {"Dispatch", ZipCrc32, Always},
    {"Portable", ZipCrc32Portable, Always},
    {"Folding", ZipCrc32Folding, ZipCrc32FoldingSupported},
    {"Wide", ZipCrc32Wide, ZipCrc32WideSupported},
};

const uint32_t kStarts[] = {0u, 0xFFFFFFFFu, 0x12345678u, 0x80000001u};

const size_t kMaxAlignment = 64;

std::vector<unsigned char> RandomBytes(size_t count, unsigned seed) {
  std::mt19937 generator(seed);
  std::vector<unsigned char> bytes(count);
  for (unsigned char& b : bytes) {
    b = static_cast<unsigned char>(generator());
  }
  return bytes;
}

uint32_t Zlib(uint32_t crc, const unsigned char* p, size_t length) {
  return static_cast<uint32_t>(crc32(crc, p, static_cast<uInt>(length)));
}

class Crc32KernelTest : public testing::TestWithParam<Kernel> {
 protected:
  void SetUp() override {
    if (!GetParam().available()) {
      GTEST_SKIP() << GetParam().name << " is not available on this processor";
    }
  }
  uint32_t Run(uint32_t crc, const unsigned char* p, size_t length) {
    return GetParam().function(crc, p, length);
  }
};

TEST_P(Crc32KernelTest, StandardCheckValue) {
  const char text[] = "123456789";
  EXPECT_EQ(Run(0, reinterpret_cast<const unsigned char*>(text), 9), 0xCBF43926u);
}

TEST_P(Crc32KernelTest, EmptyInputGivesTheStartBack) {
  const unsigned char byte = 0;
  for (uint32_t start : kStarts) {
    EXPECT_EQ(Run(start, &byte, 0), start);
  }
}

TEST_P(Crc32KernelTest, ShortLengthsAtEveryAlignmentMatchZlib) {
  const std::vector<unsigned char> bytes = RandomBytes(300 + kMaxAlignment, 1);
  for (size_t alignment = 0; alignment < kMaxAlignment; ++alignment) {
    for (size_t length = 0; length <= 300; ++length) {
      for (uint32_t start : kStarts) {
        const unsigned char* p = bytes.data() + alignment;
        ASSERT_EQ(Run(start, p, length), Zlib(start, p, length))
            << "alignment " << alignment << " length " << length << " start " << start;
      }
    }
  }
}

// Past 4 MiB a pass also prefetches ahead of the fold.
TEST_P(Crc32KernelTest, MegabytesAtEveryAlignmentMatchZlib) {
  const size_t length = 9 * 512 * 1024 + 37;
  const std::vector<unsigned char> bytes = RandomBytes(length + kMaxAlignment, 2);
  for (size_t alignment = 0; alignment < kMaxAlignment; ++alignment) {
    const uint32_t start = kStarts[alignment % 4];
    const size_t size = length - alignment % 16;
    const unsigned char* p = bytes.data() + alignment;
    ASSERT_EQ(Run(start, p, size), Zlib(start, p, size))
        << "alignment " << alignment << " start " << start;
  }
}

// Long runs of one byte value exercise the folding with constant blocks,
// where a wrong constant can cancel out within a block but not across them.
TEST_P(Crc32KernelTest, UniformBuffersMatchZlib) {
  for (int value : {0x00, 0xFF, 0x5A}) {
    const std::vector<unsigned char> bytes(100000, static_cast<unsigned char>(value));
    for (size_t length : {64, 65, 127, 128, 1000, 4096, 99999}) {
      EXPECT_EQ(Run(0, bytes.data(), length), Zlib(0, bytes.data(), length))
          << "value " << value << " length " << length;
    }
  }
}

TEST_P(Crc32KernelTest, PiecesGiveTheSameAsTheWhole) {
  const std::vector<unsigned char> bytes = RandomBytes(70000, 3);
  const uint32_t whole = Zlib(0, bytes.data(), bytes.size());
  for (size_t piece : {1, 7, 16, 63, 64, 65, 1000, 16384}) {
    uint32_t crc = 0;
    for (size_t at = 0; at < bytes.size(); at += piece) {
      crc = Run(crc, bytes.data() + at, std::min(piece, bytes.size() - at));
    }
    EXPECT_EQ(crc, whole) << "piece " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, Crc32KernelTest, testing::ValuesIn(kKernels),
                         [](const testing::TestParamInfo<Kernel>& kernel) {
                           return std::string(kernel.param.name);
                         });

typedef uint32_t (*CopyFunction)(uint32_t, void*, const void*, size_t);

struct CopyKernel {
  const char* name;
  CopyFunction function;
  bool (*available)();
};

void PrintTo(const CopyKernel& kernel, std::ostream* out) { *out << kernel.name; }

const CopyKernel kCopyKernels[] = {
    {"Dispatch", ZipCrc32Copy, Always},
    {"Portable", ZipCrc32CopyPortable, Always},
    {"Folding", ZipCrc32CopyFolding, ZipCrc32FoldingSupported},
    {"Streaming", ZipCrc32CopyStreaming, ZipCrc32FoldingSupported},
    {"Wide", ZipCrc32CopyWide, ZipCrc32WideSupported},
    {"WideStreaming", ZipCrc32CopyWideStreaming, ZipCrc32WideSupported},
};

// A copying kernel must give zlib's CRC of the source and leave exactly the
// source's bytes in the destination, touching nothing around them.
class Crc32CopyTest : public testing::TestWithParam<CopyKernel> {
 protected:
  void SetUp() override {
    if (!GetParam().available()) {
      GTEST_SKIP() << GetParam().name << " is not available on this processor";
    }
  }
  // Copies `length` bytes from `source` + `from` to a fresh area at offset
  // `to`; fails the test on a wrong CRC or a wrong byte.
  void Check(const std::vector<unsigned char>& source, size_t from, size_t to, size_t length,
             uint32_t start) {
    std::vector<unsigned char> target(length + to + 16, 0xEE);
    const uint32_t crc =
        GetParam().function(start, target.data() + to, source.data() + from, length);
    ASSERT_EQ(crc, Zlib(start, source.data() + from, length))
        << "from " << from << " to " << to << " length " << length;
    std::vector<unsigned char> expected(target.size(), 0xEE);
    std::copy(source.begin() + from, source.begin() + from + length, expected.begin() + to);
    ASSERT_TRUE(target == expected) << "from " << from << " to " << to << " length " << length;
  }
};

TEST_P(Crc32CopyTest, ShortLengthsAtEveryAlignmentOfBothSides) {
  const std::vector<unsigned char> bytes = RandomBytes(300 + kMaxAlignment, 4);
  for (size_t from = 0; from < kMaxAlignment; from += 3) {
    for (size_t to : {0, 1, 8, 15, 16, 33}) {
      for (size_t length = 0; length <= 300; ++length) {
        Check(bytes, from, to, length, kStarts[length % 4]);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Several megabytes take the path that prefetches ahead (the streaming
// kernel's stores bypass the caches at every length).
TEST_P(Crc32CopyTest, MegabytesAtSeveralAlignments) {
  const size_t length = 6 * 1024 * 1024 + 21;
  const std::vector<unsigned char> bytes = RandomBytes(length + kMaxAlignment, 5);
  for (size_t from : {0, 5, 16, 63}) {
    for (size_t to : {0, 7, 16, 4095}) {
      Check(bytes, from, to, length - from % 16, kStarts[(from + to) % 4]);
      if (HasFatalFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, Crc32CopyTest, testing::ValuesIn(kCopyKernels),
                         [](const testing::TestParamInfo<CopyKernel>& kernel) {
                           return std::string(kernel.param.name);
                         });

// Carry-less a * b mod P, bit by bit: a second way to the same powers.
uint32_t MultiplyModP(uint32_t a, uint32_t b) {
  uint32_t product = 0;
  for (int bit = 31; bit >= 0; --bit) {
    const bool carry = (product & 0x80000000u) != 0;
    product <<= 1;
    if (carry) {
      product ^= 0x04C11DB7u;
    }
    if ((b >> bit) & 1u) {
      product ^= a;
    }
  }
  return product;
}

TEST(Crc32PowerOfXTest, BelowTheDegreeItIsTheMonomial) {
  for (unsigned n = 0; n < 32; ++n) {
    EXPECT_EQ(ZipCrc32PowerOfX(n), 1u << n) << n;
  }
  EXPECT_EQ(ZipCrc32PowerOfX(32), 0x04C11DB7u);
}

TEST(Crc32PowerOfXTest, PowersAddAsExponents) {
  const unsigned pairs[][2] = {{32, 32}, {64, 96}, {96, 448}, {160, 384}, {480, 64}, {1, 543}};
  for (const auto& pair : pairs) {
    EXPECT_EQ(MultiplyModP(ZipCrc32PowerOfX(pair[0]), ZipCrc32PowerOfX(pair[1])),
              ZipCrc32PowerOfX(pair[0] + pair[1]))
        << pair[0] << " + " << pair[1];
  }
}

}  // namespace
