#include "tools/pack/PackParallel.h"

#include "tools/pack/PackDeflate.h"
#include "tools/pack/PackPieces.h"

#include <libdeflate.h>
#include <zlib.h>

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

const uint64_t kZip32Limit = 0xFFFFFFFFull;
const uint8_t kUndecided = 0xFF;  // a member's method before its first piece is made

// One piece of a member: a folder, an empty file and a file of one piece
// are one piece that is both first and last.
struct PackUnit {
  size_t member;
  uint64_t offset;
  size_t length;
  bool first;
  bool last;
};

// A piece made, or why it could not be.
struct PackPiece {
  bool ok = true;
  std::string error;
  ZipBytes data;  // its first `length` bytes are the piece's data
  size_t length = 0;
  uint16_t method = 0;  // the member's method (0 stored, 8 deflated)
  uint32_t crc = 0;     // of the piece's own content
  size_t content = 0;   // bytes of content
  // A later piece made before its member's first was: deflated, and its
  // content kept here from `rawAt`, for a member that turns out stored.
  ZipBytes raw;
  size_t rawAt = 0;
};

std::vector<PackUnit> Plan(const std::vector<PackMemberJob>& jobs, size_t pieceBytes,
                           size_t wholeBytes) {
  std::vector<PackUnit> units;
  const size_t whole = std::max(pieceBytes, wholeBytes);
  for (size_t m = 0; m < jobs.size(); ++m) {
    const uint64_t size = jobs[m].directory ? 0 : jobs[m].size;
    if (size <= whole || size >= kZip32Limit) {
      // A file too large for the format is one piece that fails.
      units.push_back({m, 0, static_cast<size_t>(size <= whole ? size : 0), true, true});
      continue;
    }
    for (uint64_t offset = 0; offset < size; offset += pieceBytes) {
      const size_t length = static_cast<size_t>(std::min<uint64_t>(pieceBytes, size - offset));
      units.push_back({m, offset, length, offset == 0, offset + length == size});
    }
  }
  return units;
}

// A worker's tools: its compressors and the buffer it reads into.
struct PackWorkshop {
  explicit PackWorkshop(int level) : deflater(level) {}
  CPackDeflater deflater;
  ZipBytes read;
};

class CPackPipeline {
 public:
  CPackPipeline(const std::vector<PackMemberJob>& jobs, const PackParallelSettings& settings)
      : m_jobs(jobs),
        m_settings(settings),
        m_units(Plan(jobs, settings.pieceBytes, settings.wholeBytes)),
        m_made(m_units.size()),
        m_method(jobs.size(), settings.store ? 0 : kUndecided) {
    // Enough pieces ahead to keep every worker busy behind a slow one.
    m_countLimit = 4 * static_cast<size_t>(settings.jobs) + 8;
  }

  bool Run(CPackStream& out, std::string& error);

 private:
  void Work();
  bool CanStart() const;
  std::unique_ptr<PackPiece> Make(const PackUnit& unit, uint8_t method, PackWorkshop& shop);
  bool MakeWhole(const PackMemberJob& job, const PackUnit& unit, PackWorkshop& shop,
                 PackPiece& piece);
  bool MakePart(const PackMemberJob& job, const PackUnit& unit, uint8_t method, PackWorkshop& shop,
                PackPiece& piece);
  void Store(PackWorkshop& shop, PackPiece& piece);
  ZipBytes TakeBuffer();
  bool WriteAll(CPackStream& out, std::string& error);
  bool WriteOne(const PackUnit& unit, PackPiece& piece, CPackStream& out, std::string& error);

  const std::vector<PackMemberJob>& m_jobs;
  const PackParallelSettings& m_settings;
  const std::vector<PackUnit> m_units;
  size_t m_countLimit;

  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::unique_ptr<PackPiece>> m_made;  // by unit; empty until made
  std::vector<uint8_t> m_method;                   // by member: 0, 8 or kUndecided
  std::vector<ZipBytes> m_spare;                   // piece buffers given back by the writer
  size_t m_next = 0;                               // the next unit a worker takes
  size_t m_written = 0;                            // units written
  uint64_t m_inFlight = 0;                         // bytes of units taken, not yet written
  bool m_stop = false;

  // The writer's own: the member in pieces it is writing.
  uint16_t m_memberMethod = 0;
  ZipWriterSizes m_sizes;
  uint64_t m_compressed = 0;
  uint64_t m_content = 0;
};

// Another unit may start when it lies within the window: not too far ahead
// of the writer, and its bytes fit beside those in flight (or nothing is
// in flight, so that any window lets one unit go).
bool CPackPipeline::CanStart() const {
  if (m_next >= m_units.size() || m_next >= m_written + m_countLimit) {
    return false;
  }
  return m_next == m_written || m_inFlight + m_units[m_next].length <= m_settings.windowBytes;
}

ZipBytes CPackPipeline::TakeBuffer() {
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_spare.empty()) {
    return ZipBytes();
  }
  ZipBytes buffer = std::move(m_spare.back());
  m_spare.pop_back();
  return buffer;
}

// The piece's content, read into the workshop's buffer, becomes its data:
// the buffers swap, so nothing is copied, unless the content is small
// beside the buffer (a small file), which is then copied out.
void CPackPipeline::Store(PackWorkshop& shop, PackPiece& piece) {
  piece.method = 0;
  if (piece.content < m_settings.pieceBytes / 2) {
    piece.data.assign(shop.read.begin(), shop.read.begin() + static_cast<ptrdiff_t>(piece.content));
  } else {
    std::swap(piece.data, shop.read);
  }
  piece.length = piece.content;
}

bool CPackPipeline::MakeWhole(const PackMemberJob& job, const PackUnit& unit, PackWorkshop& shop,
                              PackPiece& piece) {
  if (job.size >= kZip32Limit) {
    piece.error = job.path + ": 4 GiB or larger, which needs Zip64";
    return false;
  }
  piece.content = unit.length;
  shop.read.resize(std::max(shop.read.size(), unit.length));
  if (!PackReadPiece(job.path, 0, unit.length, true, shop.read.data(), piece.error)) {
    return false;
  }
  piece.crc = static_cast<uint32_t>(libdeflate_crc32(0, shop.read.data(), unit.length));
  // A file of more than a piece is judged by its first, as a file in
  // pieces is: noise there has it stored without a search.
  const bool noise = unit.length > m_settings.pieceBytes &&
                     PackLooksLikeNoise(shop.read.data(), m_settings.pieceBytes);
  size_t deflated = 0;
  if (!m_settings.store && !noise &&
      !shop.deflater.Whole(shop.read.data(), unit.length, piece.data, deflated)) {
    piece.error = job.path + ": out of memory for the compressor";
    return false;
  }
  if (deflated == 0) {
    Store(shop, piece);
  } else {
    piece.method = 8;
    piece.length = deflated;
  }
  return true;
}

// A piece of a member larger than one: deflated primed with the bytes
// before it, read with it, unless the member is stored.  The first piece
// decides that: stored when it does not deflate below 97 %.  A later piece
// does not wait for the first (the workers would wait with it, piece after
// piece on a tree of files of a few MiB): not yet knowing, it is deflated
// and keeps its content too.
bool CPackPipeline::MakePart(const PackMemberJob& job, const PackUnit& unit, uint8_t method,
                             PackWorkshop& shop, PackPiece& piece) {
  const size_t primer =
      method == 0 ? 0 : static_cast<size_t>(std::min<uint64_t>(kPackDictionaryBytes, unit.offset));
  piece.content = unit.length;
  shop.read.resize(std::max(shop.read.size(), primer + unit.length));
  if (!PackReadPiece(job.path, unit.offset - primer, primer + unit.length, unit.last,
                     shop.read.data(), piece.error)) {
    return false;
  }
  const unsigned char* content = shop.read.data() + primer;
  piece.crc = static_cast<uint32_t>(libdeflate_crc32(0, content, unit.length));
  if (method == 0) {
    std::swap(piece.data, shop.read);  // the content is at its start: no primer
    piece.length = unit.length;
    return true;
  }
  // Noise goes in as stored blocks, so a first piece of noise, which no
  // deflater would shrink, has the member stored without a search.
  if (!shop.deflater.Piece(content, primer, unit.length, unit.last, true, piece.data,
                           piece.length)) {
    piece.error = job.path + ": out of memory for the compressor";
    return false;
  }
  piece.method = 8;
  if (unit.first && !PackWorthDeflating(piece.length, unit.length)) {
    Store(shop, piece);
  } else if (!unit.first && method == kUndecided) {
    std::swap(piece.raw, shop.read);
    piece.rawAt = primer;
  }
  return true;
}

std::unique_ptr<PackPiece> CPackPipeline::Make(const PackUnit& unit, uint8_t method,
                                               PackWorkshop& shop) {
  std::unique_ptr<PackPiece> piece(new PackPiece);
  const PackMemberJob& job = m_jobs[unit.member];
  if (job.directory) {
    return piece;
  }
  // A kept buffer for a whole piece's bytes only: a small file's data in
  // one would hold a piece's memory for each of the many small files in
  // flight.
  if (unit.length == m_settings.pieceBytes) {
    piece->data = TakeBuffer();
  }
  if (shop.read.empty()) {
    shop.read = TakeBuffer();
  }
  const bool whole = unit.first && unit.last;
  piece->ok =
      whole ? MakeWhole(job, unit, shop, *piece) : MakePart(job, unit, method, shop, *piece);
  return piece;
}

void CPackPipeline::Work() {
  PackWorkshop shop(m_settings.level);
  for (;;) {
    size_t index;
    uint8_t method;
    {
      std::unique_lock<std::mutex> hold(m_lock);
      m_changed.wait(hold, [this] { return m_stop || m_next == m_units.size() || CanStart(); });
      if (m_stop || m_next == m_units.size()) {
        return;
      }
      index = m_next++;
      m_inFlight += m_units[index].length;
      method = m_method[m_units[index].member];
    }
    std::unique_ptr<PackPiece> piece = Make(m_units[index], method, shop);
    {
      std::lock_guard<std::mutex> hold(m_lock);
      if (m_units[index].first) {
        m_method[m_units[index].member] = piece->method;  // a failed piece stops the run
      }
      m_made[index] = std::move(piece);
    }
    m_changed.notify_all();
  }
}

// One unit to the archive: a member of one piece whole; the pieces of a
// larger one as they come, with their CRC-32s joined.
bool CPackPipeline::WriteOne(const PackUnit& unit, PackPiece& piece, CPackStream& out,
                             std::string& error) {
  if (unit.first) {
    m_memberMethod = piece.method;
    m_sizes = ZipWriterSizes();
    m_sizes.crc = piece.crc;
    m_compressed = 0;
    m_content = 0;
  } else {
    m_sizes.crc = static_cast<uint32_t>(
        crc32_combine(m_sizes.crc, piece.crc, static_cast<z_off_t>(piece.content)));
  }
  // A piece deflated before its member was found stored goes in as its content.
  const bool asContent = m_memberMethod == 0 && piece.method == 8 && !piece.raw.empty();
  const unsigned char* data = asContent ? piece.raw.data() + piece.rawAt : piece.data.data();
  const size_t length = asContent ? piece.content : piece.length;
  m_compressed += length;
  m_content += piece.content;
  ZipWriterMember member = m_jobs[unit.member].member;
  if (unit.first) {
    member.method = piece.method;
    member.versionNeeded = piece.method == 8 ? 20 : 10;
  }
  if (unit.last) {
    m_sizes.compressedSize = static_cast<uint32_t>(std::min(m_compressed, kZip32Limit));
    m_sizes.uncompressedSize = static_cast<uint32_t>(m_content);
  }
  if (unit.first && unit.last) {
    return out.Add(member, m_sizes, data, length, error);
  }
  return (!unit.first || out.Begin(member, error)) && out.Put(data, length, error) &&
         (!unit.last || out.End(m_sizes, error));
}

// The writer's side: each unit in order, as soon as it is made.
bool CPackPipeline::WriteAll(CPackStream& out, std::string& error) {
  for (size_t index = 0; index < m_units.size(); ++index) {
    std::unique_ptr<PackPiece> piece;
    {
      std::unique_lock<std::mutex> hold(m_lock);
      m_changed.wait(hold, [this, index] { return m_made[index] != nullptr; });
      piece = std::move(m_made[index]);
    }
    if (!piece->ok) {
      error = piece->error;
      return false;
    }
    if (!WriteOne(m_units[index], *piece, out, error)) {
      return false;
    }
    {
      std::lock_guard<std::mutex> hold(m_lock);
      // Buffers of a piece's size are kept for the next pieces; they are
      // fewer than the pieces in flight.
      for (ZipBytes* buffer : {&piece->data, &piece->raw}) {
        if (buffer->size() >= m_settings.pieceBytes) {
          m_spare.push_back(std::move(*buffer));
        }
      }
      m_inFlight -= m_units[index].length;
      m_written = index + 1;
    }
    piece.reset();
    m_changed.notify_all();
  }
  return true;
}

bool CPackPipeline::Run(CPackStream& out, std::string& error) {
  const size_t wanted = std::max<size_t>(1, std::min<size_t>(m_settings.jobs, m_units.size()));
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
  // Pieces' buffers go back to the system when freed.  Left to itself glibc
  // raises its threshold to the largest block freed and keeps later blocks
  // in each worker's arena, so that the process would hold several times
  // the window, more with every worker.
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
