#include "tools/pack/PackParallel.h"

#include "tools/pack/PackDeflate.h"
#include "tools/pack/PackFiles.h"

#ifdef __GLIBC__
#include <malloc.h>
#include <sched.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// A member made, or why it could not be.
struct PackMade {
  bool ok = true;
  std::string error;
  PackMemberData data;
};

class CPackPipeline {
 public:
  CPackPipeline(const std::vector<PackMemberJob>& jobs, const PackParallelSettings& settings)
      : m_jobs(jobs), m_settings(settings), m_made(jobs.size()) {
    // Enough members ahead to keep every worker busy behind a slow one.
    m_countLimit = 4 * static_cast<size_t>(settings.jobs) + 8;
  }

  bool Run(CPackStream& out, std::string& error);

 private:
  void Work();
  bool CanStart() const;
  std::unique_ptr<PackMade> Make(size_t index, CPackDeflater& deflater) const;
  bool WriteAll(CPackStream& out, std::string& error);

  const std::vector<PackMemberJob>& m_jobs;
  const PackParallelSettings& m_settings;
  size_t m_countLimit;

  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::unique_ptr<PackMade>> m_made;  // by member; empty until made
  size_t m_next = 0;                              // the next member a worker takes
  size_t m_written = 0;                           // members written
  uint64_t m_inFlight = 0;                        // file bytes taken, not yet written
  bool m_stop = false;
};

// Another member may start when it lies within the window: not too far
// ahead of the writer, and its bytes fit beside those in flight (or nothing
// is in flight, so that a member larger than the window still goes).
bool CPackPipeline::CanStart() const {
  return m_next < m_jobs.size() && m_next < m_written + m_countLimit &&
         (m_next == m_written || m_inFlight + m_jobs[m_next].size <= m_settings.windowBytes);
}

std::unique_ptr<PackMade> CPackPipeline::Make(size_t index, CPackDeflater& deflater) const {
  std::unique_ptr<PackMade> made(new PackMade);
  const PackMemberJob& job = m_jobs[index];
  if (job.directory) {
    return made;
  }
  ZipBytes content;
  if (!PackReadFile(job.path, content, made->error)) {
    made->ok = false;
  } else if (content.size() >= 0xFFFFFFFFull) {
    made->ok = false;
    made->error = job.path + ": 4 GiB or larger, which needs Zip64";
  } else if (!deflater.Make(content, m_settings.store, made->data)) {
    made->ok = false;
    made->error = job.path + ": out of memory for the compressor";
  }
  return made;
}

void CPackPipeline::Work() {
  CPackDeflater deflater(m_settings.level);
  for (;;) {
    size_t index;
    {
      std::unique_lock<std::mutex> hold(m_lock);
      m_changed.wait(hold, [this] { return m_stop || m_next == m_jobs.size() || CanStart(); });
      if (m_stop || m_next == m_jobs.size()) {
        return;
      }
      index = m_next++;
      m_inFlight += m_jobs[index].size;
    }
    std::unique_ptr<PackMade> made = Make(index, deflater);
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_made[index] = std::move(made);
    }
    m_changed.notify_all();
  }
}

// The writer's side: each member in order, as soon as it is made.
bool CPackPipeline::WriteAll(CPackStream& out, std::string& error) {
  for (size_t index = 0; index < m_jobs.size(); ++index) {
    std::unique_ptr<PackMade> made;
    {
      std::unique_lock<std::mutex> hold(m_lock);
      m_changed.wait(hold, [this, index] { return m_made[index] != nullptr; });
      made = std::move(m_made[index]);
    }
    if (!made->ok) {
      error = made->error;
      return false;
    }
    ZipWriterMember member = m_jobs[index].member;
    member.method = made->data.method;
    member.versionNeeded = made->data.method == 8 ? 20 : 10;
    if (!out.Add(member, made->data.sizes, made->data.data, error)) {
      return false;
    }
    made.reset();  // its memory goes before the window opens again
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_inFlight -= m_jobs[index].size;
      m_written = index + 1;
    }
    m_changed.notify_all();
  }
  return true;
}

bool CPackPipeline::Run(CPackStream& out, std::string& error) {
  const size_t wanted = std::max<size_t>(1, std::min<size_t>(m_settings.jobs, m_jobs.size()));
  std::vector<std::thread> workers;
  for (size_t i = 0; i < wanted; ++i) {
    try {
      workers.emplace_back(&CPackPipeline::Work, this);
    } catch (const std::system_error&) {
      break;  // fewer workers than asked: the bytes are the same, only slower
    }
  }
  bool ok = !workers.empty();
  if (!ok) {
    error = "cannot start a worker thread";
  } else {
    ok = WriteAll(out, error);
  }
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_stop = true;
  }
  m_changed.notify_all();
  for (std::thread& worker : workers) {
    worker.join();
  }
  return ok;
}

}  // namespace

bool PackWriteMembers(const std::vector<PackMemberJob>& jobs, const PackParallelSettings& settings,
                      CPackStream& out, std::string& error) {
#ifdef __GLIBC__
  // Files' bytes go back to the system when freed.  Left to itself glibc
  // raises its threshold to the largest block freed and keeps later blocks
  // in each worker's arena, so that over a tree of large files the process
  // would hold several times the window, more with every worker.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
  CPackPipeline pipeline(jobs, settings);
  return pipeline.Run(out, error);
}

unsigned PackDefaultJobs() {
#ifdef __GLIBC__
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&allowed));
  }
#endif
  const unsigned processors = std::thread::hardware_concurrency();
  return processors > 0 ? processors : 1;
}
