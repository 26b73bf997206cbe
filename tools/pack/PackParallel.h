// `create`'s members made by a pool of workers and written in order.
// Files up to a bound are one piece, deflated whole by libdeflate; larger
// ones are cut into pieces of a fixed size, deflated piece by piece into
// one stream.  Each worker takes the next piece, reads it and makes its
// data (deflated, or stored), and the
// archive takes the pieces in order, so its bytes do not depend on how many
// workers there are or which finished first.  The pieces in flight (taken,
// not yet written) are bounded in number and in bytes, so memory stays
// bounded whatever the sizes of the files.
#pragma once

#include "tools/pack/PackDeflate.h"
#include "tools/pack/PackStream.h"

#include <string>
#include <vector>

// One member to make: its headers' fields (name, times, attributes) and,
// for a file, where its bytes are and how many there were when listed.
struct PackMemberJob {
  ZipWriterMember member;
  std::string path;
  bool directory = false;
  uint64_t size = 0;
};

// Bytes of a piece by default.
const size_t kPackPieceBytes = 1u << 20;
// The largest file deflated whole by default, as one piece: libdeflate
// deflates it faster and smaller than zlib's pieces, and a worker holding
// it and its deflated bytes stays within 8 MiB.
const size_t kPackWholeBytes = 4u << 20;

struct PackParallelSettings {
  unsigned jobs = 1;                    // workers
  int level = kPackDefaultLevel;        // libdeflate's level
  bool store = false;                   // store every file
  uint64_t windowBytes = 32u << 20;     // bytes of the pieces in flight
  size_t pieceBytes = kPackPieceBytes;  // bytes of a piece; the archive's bytes depend on it
  size_t wholeBytes = kPackWholeBytes;  // a file no larger is one piece (at least pieceBytes)
};

// Makes and writes every member of `jobs` to `out`, in their order.  A
// member of more than one piece whose first piece does not deflate below
// 97 % of its size is stored whole; so is a file of one piece that is
// larger than a piece and whose first piece's bytes look like noise, and
// one that deflating would not make smaller.  FALSE with `error` (the first failing
// member's, in order) when a file cannot be read, has changed size since it
// was listed, or the archive cannot be written.
bool PackWriteMembers(const std::vector<PackMemberJob>& jobs, const PackParallelSettings& settings,
                      CPackStream& out, std::string& error);

// Workers by default: the processors this process may run on.
unsigned PackDefaultJobs();
