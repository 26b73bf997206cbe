// Tests of the real PandrelPt3.exe that need answers from inside its own
// thread (the system menu, its GDI and USER objects), given by the probe
// hook, and the memory test of many commands in a row.
#include "tests/app/DemoProgram.h"
#include "tests/app/ExpectedLog.h"
#include "tests/app/ProbeClient.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

const int kLog = 1001;
const int kListEntries = 1006;
const int kFindEntries = 1007;
const int kViewContents = 1008;
const int kFindText = 1009;
const int kEntryIndex = 1010;
const int kUseEncrypted = 1012;
const UINT kAboutCommand = 16;
const WPARAM kClearLog = 0xE120;  // ID_EDIT_CLEAR of the log's context menu

// Where a window of `size` starts when centred over [first, last), kept
// inside [low, high).
long CentredStart(long first, long last, long size, long low, long high) {
  long start = (first + last) / 2 - size / 2;
  if (start + size > high) start = high - size;
  if (start < low) start = low;
  return start;
}

class DemoProgramProbeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_program.Start()) << "the program did not start"; }

  CDemoProgram m_program;
};

TEST_F(DemoProgramProbeTest, SystemMenuEndsWithTheAboutEntryThatOpensTheCentredAboutBox) {
  CProbeClient probe(m_program);
  ASSERT_TRUE(probe.IsReady());
  const ProbeBlock* menu = probe.Ask(ProbeSystemMenu);
  ASSERT_NE(nullptr, menu);
  const int count = menu->menuItemCount;
  ASSERT_GE(count, 2);
  EXPECT_NE(0u, menu->menuItems[count - 2].type & MFT_SEPARATOR);
  EXPECT_EQ(kAboutCommand, menu->menuItems[count - 1].id);
  EXPECT_STREQ("&About Pandrel Part 3...", menu->menuItems[count - 1].text);

  // Choosing the entry sends the command; posted, so that the About box's
  // own modal loop does not hold this thread.
  PostMessageW(m_program.Dialog(), WM_SYSCOMMAND, kAboutCommand, 0);
  HWND about = NULL;
  ASSERT_TRUE(WaitFor(
      [&] { return (about = m_program.FindOwnedDialog(L"About Pandrel Part 3")) != NULL; }));
  EXPECT_EQ(m_program.Dialog(), GetWindow(about, GW_OWNER));
  EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(m_program.Dialog()); }))
      << "the main dialog takes input";

  // Centred over the main dialog, moved only as far as needed to stay on
  // the screen's work area (the main dialog stands at its top left).
  RECT main, box, work;
  GetWindowRect(m_program.Dialog(), &main);
  GetWindowRect(about, &box);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_LE(
      std::abs(CentredStart(main.left, main.right, box.right - box.left, work.left, work.right) -
               box.left),
      1);
  EXPECT_LE(
      std::abs(CentredStart(main.top, main.bottom, box.bottom - box.top, work.top, work.bottom) -
               box.top),
      1);
  EXPECT_NE(nullptr, GetDlgItem(about, 1000)) << "the link label";

  HWND ok = GetDlgItem(about, IDOK);
  ASSERT_NE(nullptr, ok);
  SendMessageTimeoutW(ok, BM_CLICK, 0, 0, SMTO_NORMAL, 20000, NULL);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(about); })) << "OK did not close the About box";
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(m_program.Dialog()) != FALSE; }));
  // The main dialog works again.
  const int before = m_program.LogCount();
  ASSERT_TRUE(m_program.Click(kListEntries));
  EXPECT_EQ(Listing(true), m_program.LinesFrom(before));
}

bool IsEncrypted(const CDemoProgram& program) {
  return SendMessageW(program.Control(kUseEncrypted), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

TEST_F(DemoProgramProbeTest, WindowAndDragIconsAreIcon128) {
  CProbeClient probe(m_program);
  ASSERT_TRUE(probe.IsReady());
  const ProbeBlock* icons = probe.Ask(ProbeIcons);
  ASSERT_NE(nullptr, icons);
  ASSERT_NE(nullptr, icons->resourceIcon);
  EXPECT_EQ(icons->resourceIcon, icons->bigIcon);
  EXPECT_EQ(icons->resourceIcon, icons->smallIcon);
  EXPECT_EQ(icons->resourceIcon, icons->dragIcon);
}

// One round of five commands over every path that makes or frees
// something: the three commands, a message-box exit (which in encrypted
// mode holds a deciphered archive) and a directory; in encrypted mode or on
// the plain archive.  The log is cleared at the end, so that its lines do
// not count.
bool RunRound(CDemoProgram& program, bool encrypted) {
  bool ok = true;
  if (IsEncrypted(program) != encrypted) ok = program.Click(kUseEncrypted);
  program.SetText(kFindText, "test2");
  program.SetMatchMode(2);
  ok = program.Click(kListEntries) && ok;
  ok = program.Click(kFindEntries) && ok;
  program.SetText(kEntryIndex, "6");
  ok = program.Click(kViewContents) && ok;
  program.SetText(kEntryIndex, "11");
  std::string text;
  ok = program.ClickAnsweringMessageBox(kViewContents, text) && ok;
  program.SetText(kEntryIndex, "3");
  ok = program.Click(kViewContents) && ok;
  SendMessageW(program.Control(kLog), WM_COMMAND, kClearLog, 0);
  return ok && program.LogCount() == 0;
}

const int kCommandsPerRound = 5;
const int kRounds = 200;  // a thousand commands

TEST_F(DemoProgramProbeTest, AThousandCommandsLeaveNoMemoryBehind) {
  CProbeClient probe(m_program);
  ASSERT_TRUE(probe.IsReady());
  // Caches and the heap settle in the first rounds.
  for (int warmUp = 0; warmUp < 4; ++warmUp) ASSERT_TRUE(RunRound(m_program, warmUp % 2 == 0));
  const ProbeBlock* heap = probe.Ask(ProbeHeap);
  ASSERT_NE(nullptr, heap);
  const DWORD blocksBefore = heap->heapBlocks;
  const DWORD bytesBefore = heap->heapBytes;
  const SIZE_T before = m_program.PrivateBytes();
  ASSERT_NE(0u, before);

  for (int round = 0; round < kRounds; ++round)
    ASSERT_TRUE(RunRound(m_program, round % 2 == 0)) << "round " << round;

  const SIZE_T after = m_program.PrivateBytes();
  heap = probe.Ask(ProbeHeap);
  ASSERT_NE(nullptr, heap);
  std::printf(
      "%d commands: private memory %lu bytes before, %lu after (%+ld); heap blocks in use %lu "
      "before, "
      "%lu after; heap bytes in use %lu before, %lu after (%+ld)\n",
      kRounds * kCommandsPerRound, static_cast<unsigned long>(before),
      static_cast<unsigned long>(after), static_cast<long>(after) - static_cast<long>(before),
      static_cast<unsigned long>(blocksBefore), static_cast<unsigned long>(heap->heapBlocks),
      static_cast<unsigned long>(bytesBefore), static_cast<unsigned long>(heap->heapBytes),
      static_cast<long>(heap->heapBytes) - static_cast<long>(bytesBefore));
  // Wine 8 keeps one block of 12 bytes for every message box shown with
  // version 6 of the common controls (a plain program with the same
  // manifest does the same): one per round here.  Beyond that, a block
  // kept per deciphered archive (2 KB each) or per member shown (100 bytes
  // each) would be hundreds of kilobytes or 20 KB; a few blocks may come
  // and go with the system's own caches.
  const DWORD wineBlocks = kRounds;
  const DWORD wineBytes = 12 * kRounds;
  EXPECT_LT(heap->heapBlocks, blocksBefore + wineBlocks + 50);
  EXPECT_LT(heap->heapBytes, bytesBefore + wineBytes + 8 * 1024);
  // One deciphered archive kept per encrypted command would be 1 MB.
  EXPECT_LT(after, before + 64 * 1024);
}

// One round and one About box.
bool RunRoundWithAboutBox(CDemoProgram& program, bool encrypted) {
  if (!RunRound(program, encrypted)) return false;
  PostMessageW(program.Dialog(), WM_SYSCOMMAND, kAboutCommand, 0);
  HWND about = NULL;
  if (!WaitFor([&] { return (about = program.FindOwnedDialog(L"About Pandrel Part 3")) != NULL; }))
    return false;
  PostMessageW(about, WM_COMMAND, IDOK, 0);
  return WaitFor([&] { return !IsWindow(about); });
}

// The object counts compared before and after.  Under Wine the device
// contexts of windows come from a cache that grows whenever more of them
// are in use at one moment than ever before, each with a clipping region;
// those two are kept apart from the objects the program makes itself
// (pens, brushes, fonts, bitmaps, palettes), which must come out equal.
struct ObjectCounts {
  DWORD own;  // every GDI object but cached device contexts and their regions
  DWORD dcs;  // device contexts (0 when the system counts for us)
  long regionsBeyondDcs;
  DWORD user;
};

bool ReadCounts(CProbeClient& probe, ObjectCounts& counts) {
  const ProbeBlock* block = probe.Ask(ProbeObjectCounts);
  if (block == NULL) return false;
  counts.dcs = block->gdiByType[OBJ_DC];
  const DWORD regions = block->gdiByType[OBJ_REGION];
  counts.own = block->gdiObjects - counts.dcs - regions;
  counts.regionsBeyondDcs = static_cast<long>(regions) - static_cast<long>(counts.dcs);
  counts.user = block->userObjects;
  return true;
}

TEST_F(DemoProgramProbeTest, CommandsAndTheAboutBoxLeaveNoGdiOrUserObjects) {
  CProbeClient probe(m_program);
  ASSERT_TRUE(probe.IsReady());
  // The first rounds make what the program and the system keep for good
  // (the log's brush, the prompt's, cached fonts).
  for (int warmUp = 0; warmUp < 3; ++warmUp)
    ASSERT_TRUE(RunRoundWithAboutBox(m_program, warmUp % 2 == 0));
  ObjectCounts before;
  ASSERT_TRUE(ReadCounts(probe, before));
  ASSERT_NE(0u, before.own);
  ASSERT_NE(0u, before.user);

  const int rounds = 40;
  for (int round = 0; round < rounds; ++round)
    ASSERT_TRUE(RunRoundWithAboutBox(m_program, round % 2 == 0));
  ObjectCounts after;
  ASSERT_TRUE(ReadCounts(probe, after));
  std::printf(
      "%d commands and %d About boxes: GDI objects of the program %lu before, %lu after; "
      "cached device contexts %lu before, %lu after; USER objects %lu before, %lu after\n",
      rounds * kCommandsPerRound, rounds, static_cast<unsigned long>(before.own),
      static_cast<unsigned long>(after.own), static_cast<unsigned long>(before.dcs),
      static_cast<unsigned long>(after.dcs), static_cast<unsigned long>(before.user),
      static_cast<unsigned long>(after.user));
  EXPECT_EQ(before.own, after.own);
  EXPECT_EQ(before.regionsBeyondDcs, after.regionsBeyondDcs);
  EXPECT_EQ(before.user, after.user);
  // A device context kept by a command or an About box would add one per
  // round; the cache grows by a few at most.
  EXPECT_LT(after.dcs, before.dcs + rounds / 2);
}

}  // namespace
