// Sealed resources when memory runs out: each allocation of making a key
// object and opening a seal is made to fail in turn.  A failure must say
// "out of memory" with the object closed, and leave no block behind.
#include "embedded/SealedEmbeddedFile.h"
#include "tests/hostile/CountingAllocator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SealAllocationFailure, SaysOutOfMemoryAndLeavesNothingBehind) {
  const std::string plain(5000, 'p');
  const BYTE salt[kSealSaltSize] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
  std::vector<BYTE> sealed(SealSealedSize(DWORD(plain.size())));
  {
    CSealKey sealer;
    ASSERT_TRUE(sealer.SetPassPhraseText("phrase"));
    ASSERT_TRUE(SealSeal(sealer, salt, kSealMinIterations,
                         reinterpret_cast<const BYTE*>(plain.data()), DWORD(plain.size()),
                         sealed.data()));
  }
  long n = 0;
  for (;; ++n) {
    ASSERT_LT(n, 100) << "the walk does not end";
    bool keyMade = false, opened = false;
    SealStatus status = SEAL_NOT_FOUND;
    int length = -1;
    counting::Arm(n);
    {
      CSealKey key;
      keyMade = key.SetPassPhraseText("phrase") != FALSE;
      CSealedEmbeddedFile file;
      if (keyMade) {
        opened = file.OpenSealedBytes(sealed.data(), DWORD(sealed.size()), key) != FALSE;
        status = file.GetStatus();
        length = file.GetLength();
      }
    }
    counting::Disarm();
    const bool injected = counting::FailureInjected();
    EXPECT_EQ(0u, counting::LiveBlocks()) << "blocks left after failing allocation " << n;
    if (!injected) {
      EXPECT_TRUE(opened);
      EXPECT_EQ(int(plain.size()), length);
      break;
    }
    EXPECT_FALSE(opened) << n;
    if (keyMade) {
      EXPECT_EQ(SEAL_OUT_OF_MEMORY, status) << n;
      EXPECT_EQ(0, length) << n;
    }
  }
  // The pass phrase's copy and the plain text.
  EXPECT_EQ(2, n);
}

}  // namespace
