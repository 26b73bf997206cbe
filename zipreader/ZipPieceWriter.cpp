/*
 * Passes one block at a time to a writing thread through m_bBusy: Hand sets it, Run clears it
 * after WriteFile, and Wait blocks until it is clear. One mutex guards this hand-over, and one
 * condition variable signals both directions. After Start, each Hand follows a Wait, and Finish
 * comes last.
 */
#include "zipreader/ZipPieceWriter.h"

#include <new>
#include <system_error>

CZipPieceWriter::CZipPieceWriter(HANDLE output) : m_hOutput(output) {}

CZipPieceWriter::~CZipPieceWriter() { Finish(); }

bool CZipPieceWriter::Start() {
  // A thread that cannot be made (no memory, no threads left) is not a
  // failure of the member: the caller writes its pieces itself.
  try {
    m_thread = std::thread(&CZipPieceWriter::Run, this);
  } catch (const std::system_error&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool CZipPieceWriter::Wait() {
  std::unique_lock<std::mutex> lock(m_lock);
  m_changed.wait(lock, [this] { return !m_bBusy; });
  return !m_bFailed;
}

void CZipPieceWriter::Hand(const BYTE* bytes, DWORD count) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_pPending = bytes;
    m_nPending = count;
    m_bBusy = true;
  }
  m_changed.notify_all();
}

bool CZipPieceWriter::Finish() {
  // Never started or already joined: the destructor calls this again after an explicit Finish, and
  // a second join would throw.
  if (!m_thread.joinable()) {
    return !m_bFailed;
  }
  const bool written = Wait();
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_bStop = true;
  }
  m_changed.notify_all();
  m_thread.join();
  return written;
}

void CZipPieceWriter::Run() {
  std::unique_lock<std::mutex> lock(m_lock);
  for (;;) {
    m_changed.wait(lock, [this] { return m_bBusy || m_bStop; });
    // A pending piece goes before a stop, so nothing handed over is dropped.
    if (!m_bBusy) {
      return;
    }
    const BYTE* bytes = m_pPending;
    const DWORD count = m_nPending;
    lock.unlock();
    DWORD written = 0;
    const bool ok = WriteFile(m_hOutput, bytes, count, &written, nullptr) != FALSE;
    lock.lock();
    // A failure sticks: later successful writes do not clear it.
    m_bFailed = m_bFailed || !ok;
    m_bBusy = false;
    m_changed.notify_all();
  }
}
