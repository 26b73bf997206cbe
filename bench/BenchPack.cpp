// (5) Packing a tree of many files, whole processes timed from outside:
// Info-ZIP's `zip -r` at levels 6 and 9 against `pandrel-pack create` with
// four workers, one worker, and four at --best.  Every process runs on the
// same four processors (the first four this one may use).  Before its first
// timing each of our archives is read back through the engine, member by
// member, against the files; each system's archive size is kept, and the
// sizes are set against zip's after the run.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchData.h"
#include "bench/BenchMain.h"
#include "bench/PackTree.h"
#include "zipreader/ZipArchive.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

const int kCores = 4;

const char* const kZip6 = "pack/zip -r -6";
const char* const kZip9 = "pack/zip -r -9";
const char* const kOurs4 = "pack/pandrel-pack --jobs 4";
const char* const kOurs1 = "pack/pandrel-pack --jobs 1";
const char* const kBest4 = "pack/pandrel-pack --best --jobs 4";

std::string CoreList();

// The tree and the archives, in a folder of their own for the whole run.
class CPackWork {
 public:
  CPackWork() {
    m_folder = MakeScratchFolder("pandrel-pack");
    if (m_folder.empty()) return;
    m_ready = MakePackTree(Tree(), m_facts);
    if (m_ready) {
      printf(
          "pack tree: %d files in %d folders, %.1f MB (%.0f %% text, %.1f %% noise), "
          "packed on processors %s\n",
          m_facts.files, m_facts.folders, m_facts.bytes / 1e6,
          100.0 * m_facts.textBytes / m_facts.bytes, 100.0 * m_facts.noiseBytes / m_facts.bytes,
          CoreList().c_str());
      fflush(stdout);
    }
  }
  ~CPackWork() {
    std::error_code ignored;
    if (!m_folder.empty()) fs::remove_all(m_folder, ignored);
  }
  bool Ready() const { return m_ready; }
  std::string Tree() const { return m_folder + "/tree"; }
  std::string Archive(const std::string& system) const {
    return m_folder + "/" + std::to_string(std::hash<std::string>()(system)) + ".zip";
  }
  const PackTreeFacts& Facts() const { return m_facts; }

  std::map<std::string, uint64_t> m_sizes;  // by system
  std::map<std::string, bool> m_checked;    // our archives read back

 private:
  std::string m_folder;
  PackTreeFacts m_facts;
  bool m_ready = false;
};

CPackWork& Work() {
  static CPackWork work;
  return work;
}

// Four processors: the first this process may use and the three numbered
// after it (round the machine's), so that a run pinned to one core with
// taskset packs on that core and its neighbours.
cpu_set_t Cores() {
  cpu_set_t allowed, chosen;
  CPU_ZERO(&chosen);
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0 || online < 1) return allowed;
  int first = 0;
  while (first < CPU_SETSIZE && !CPU_ISSET(first, &allowed)) ++first;
  for (int k = 0; k < kCores && k < online; ++k) CPU_SET((first + k) % online, &chosen);
  return chosen;
}

std::string CoreList() {
  const cpu_set_t cores = Cores();
  std::string list;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &cores)) list += (list.empty() ? "" : ",") + std::to_string(cpu);
  return list;
}

// Runs `args` in the tree's folder on the chosen processors; seconds from
// start to exit, or a negative number when it could not run or failed.
double RunTimed(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const cpu_set_t cores = Cores();
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    sched_setaffinity(0, sizeof(cores), &cores);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double>(end - start).count();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every member of our archive through the engine against its file; every
// file and folder of the tree a member.
bool ReadsBack(const std::string& archive, const std::string& tree, std::string& why) {
  const std::string bytes = ReadAll(archive);
  ZipHandle* zip = ZipOpenArchive(bytes.data(), static_cast<DWORD>(bytes.size()), ZipIoMemory);
  if (zip == nullptr) {
    why = "the engine does not open it";
    return false;
  }
  ZipMemberInfo info;
  ZipGetMember(zip, -1, &info);
  const int count = info.index;
  bool ok = count == Work().Facts().files + Work().Facts().folders;
  why = ok ? "" : "member count " + std::to_string(count);
  std::vector<char> out;
  for (int i = 0; ok && i < count; ++i) {
    ok = ZipGetMember(zip, i, &info) == ZipSuccess;
    if (!ok || (info.attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    out.assign(info.uncompressedSize + 1, 0);
    size_t got = 0;
    ZipStatus status = ZipDataPending;
    for (int calls = 0; status == ZipDataPending && calls < 4; ++calls) {
      status = ZipExtractMember(zip, i, out.data() + got, static_cast<DWORD>(out.size() - got),
                                ZipIoMemory);
      got = info.uncompressedSize;  // a buffer larger than the member takes it at once
    }
    ok = status == ZipSuccess &&
         std::string(out.data(), info.uncompressedSize) == ReadAll(tree + "/" + info.name);
    if (!ok) why = std::string("member ") + info.name + " differs";
  }
  ZipCloseArchive(zip);
  return ok;
}

void Pack(benchmark::State& state, std::string system, std::vector<std::string> args, bool ours) {
  CPackWork& work = Work();
  if (!work.Ready()) {
    state.SkipWithError("the tree could not be made");
    return;
  }
  const std::string archive = work.Archive(system);
  for (std::string& a : args) a = a == "@out" ? archive : a;
  for (auto _ : state) {
    unlink(archive.c_str());  // zip would update an archive that is there
    const double seconds = RunTimed(args, work.Tree());
    if (seconds < 0) {
      state.SkipWithError("the command failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
  struct stat info;
  if (stat(archive.c_str(), &info) != 0) {
    state.SkipWithError("no archive");
    return;
  }
  std::string why;
  if (ours && !work.m_checked[system] && !ReadsBack(archive, work.Tree(), why)) {
    state.SkipWithError(("the archive does not read back: " + why).c_str());
    return;
  }
  work.m_checked[system] = true;
  work.m_sizes[system] = static_cast<uint64_t>(info.st_size);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * work.Facts().bytes));
}

void Register(const char* system, std::vector<std::string> args, bool ours) {
  benchmark::RegisterBenchmark(system, Pack, std::string(system), args, ours)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

void RegisterPack(std::vector<Ratio>& ratios) {
  const std::string pack = PANDREL_PACK_PATH;
  Register(kZip6, {"zip", "-q", "-r", "-6", "@out", "."}, false);
  Register(kZip9, {"zip", "-q", "-r", "-9", "@out", "."}, false);
  Register(kOurs4, {pack, "create", "@out", "--jobs", "4", "."}, true);
  Register(kOurs1, {pack, "create", "@out", "--jobs", "1", "."}, true);
  Register(kBest4, {pack, "create", "@out", "--best", "--jobs", "4", "."}, true);
  ratios.push_back(
      {"pack: zip -r -6 / pandrel-pack, 4 workers on 4 cores", kZip6, kOurs4, 4.0, false});
  ratios.push_back({"pack: zip -r -6 / pandrel-pack, 1 worker", kZip6, kOurs1, 1.0, false});
  ratios.push_back({"pack: zip -r -9 / pandrel-pack --best, 4 workers", kZip9, kBest4, 0, false});
}

int PrintPackSizes() {
  const std::map<std::string, uint64_t>& sizes = Work().m_sizes;
  printf("\n%-44s %14s %10s\n", "archive of the pack tree", "bytes", "of input");
  for (const auto& entry : sizes)
    printf("%-44s %14llu %9.1f%%\n", entry.first.c_str(),
           static_cast<unsigned long long>(entry.second),
           100.0 * entry.second / Work().Facts().bytes);
  const struct {
    const char* label;
    const char* ours;
    const char* theirs;
    double target;
  } checks[] = {
      {"size: pandrel-pack / zip -r -6", kOurs4, kZip6, 1.0},
      {"size: pandrel-pack --best / zip -r -9", kBest4, kZip9, 0.96},
  };
  int missed = 0;
  printf("\n%-72s %9s %10s\n", "size ratio (our archive / zip's)", "measured", "target");
  for (const auto& c : checks) {
    const auto ours = sizes.find(c.ours), theirs = sizes.find(c.theirs);
    if (ours == sizes.end() || theirs == sizes.end() || theirs->second == 0) {
      ++missed;
      printf("%-72s %9s    NOT MEASURED\n", c.label, "n/a");
      continue;
    }
    const double value = double(ours->second) / theirs->second;
    const bool met = value <= c.target;
    missed += met ? 0 : 1;
    printf("%-72s %9.4f <=%8.2f  %s\n", c.label, value, c.target, met ? "met" : "MISSED");
  }
  // The same bytes whatever the number of workers.
  const auto one = sizes.find(kOurs1), four = sizes.find(kOurs4);
  if (one != sizes.end() && four != sizes.end() &&
      ReadAll(Work().Archive(kOurs1)) != ReadAll(Work().Archive(kOurs4))) {
    ++missed;
    printf("pandrel-pack: one worker and four gave different bytes: MISSED\n");
  }
  return missed;
}

}  // namespace bench
