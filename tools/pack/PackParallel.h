// `create`'s members made by a pool of workers and written in order.
// Each worker reads a file and deflates it whole; the archive takes the
// results in the members' order, so its bytes do not depend on how many
// workers there are or which finished first.  The members in flight (read,
// made, not yet written) are bounded in number and in bytes, so a large
// tree is never held in memory at once; a member larger than the window
// goes alone.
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

struct PackParallelSettings {
  unsigned jobs = 1;                  // workers
  int level = kPackDefaultLevel;      // libdeflate's level
  bool store = false;                 // store every file
  uint64_t windowBytes = 256u << 20;  // bytes of the files in flight
};

// Makes and writes every member of `jobs` to `out`, in their order.  FALSE
// with `error` (the first failing member's, in order) when a file cannot
// be read or the archive cannot be written.
bool PackWriteMembers(const std::vector<PackMemberJob>& jobs, const PackParallelSettings& settings,
                      CPackStream& out, std::string& error);

// Workers by default: the processors this process may run on.
unsigned PackDefaultJobs();
