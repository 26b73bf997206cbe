// Writes the pieces of a big member on a thread of its own, so that the
// writes overlap the inflating of the next piece.  One piece is in hand at
// a time: the caller fills a second block while the first is written, and
// waits before it hands the next.
#pragma once

#include "platform/Win32.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class CZipPieceWriter {
 public:
  explicit CZipPieceWriter(HANDLE output);
  ~CZipPieceWriter();
  CZipPieceWriter(const CZipPieceWriter&) = delete;
  CZipPieceWriter& operator=(const CZipPieceWriter&) = delete;

  // Starts the thread; false when none can be started (the caller then
  // writes by itself).
  bool Start();
  // Waits until the piece in hand is written; false once a write failed.
  bool Wait();
  // Hands `count` bytes at `bytes` to the thread; they must stay untouched
  // until the next Wait returns.  Call Wait first.
  void Hand(const BYTE* bytes, DWORD count);
  // Waits for the piece in hand, ends the thread; false when a write failed.
  bool Finish();

 private:
  void Run();

  HANDLE m_hOutput;
  std::mutex m_lock;
  std::condition_variable m_changed;
  const BYTE* m_pPending = nullptr;
  DWORD m_nPending = 0;
  bool m_bBusy = false;
  bool m_bStop = false;
  bool m_bFailed = false;
  std::thread m_thread;
};
