// (2b) Extract one 64 MiB deflated member of an archive held in memory to
// a file, for each corpus: the engine into a handle (the whole path:
// libdeflate into a block, written from there), the baseline (the member
// read 16 KiB at a time through zlib, each piece written as it comes: the
// engine's copy loop without the whole path), the engine to a named file
// (through its temporary file, renamed onto the target), and the limit:
// one bare libdeflate call into a buffer made once, outside the timing, and
// one write of it into a file made as the engine's is, without any CRC.  Each run makes
// its output file anew, so that every run writes fresh pages; the previous
// run's file is removed outside the timing, since truncating or renaming
// over a file of 64 MiB still in the page cache makes ext4 flush or drop it
// first, tens of milliseconds that are the same for every way of
// extracting and none of the extraction's own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/BenchData.h"
#include "bench/BenchMain.h"
#include "zipreader/ZipArchive.h"

#include <libdeflate.h>

namespace bench {
namespace {

// A folder of the run's own for the outputs, removed at exit.
const std::string& OutputFolder() {
  static std::string folder;
  if (folder.empty()) {
    folder = MakeScratchFolder("pandrel-bench");
    if (!folder.empty()) atexit([] { rmdir(folder.c_str()); });
  }
  return folder;
}

HANDLE CreateOutput(const std::string& path) {
  return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

typedef bool (*FileFunction)(ZipHandle* handle, const std::string& path);

bool OursToHandle(ZipHandle* handle, const std::string& path) {
  HANDLE out = CreateOutput(path);
  if (out == INVALID_HANDLE_VALUE) return false;
  const bool ok = ZipExtractMember(handle, 0, out, 0, ZipIoHandle) == ZipSuccess;
  CloseHandle(out);
  return ok;
}

bool OursToName(ZipHandle* handle, const std::string& path) {
  return ZipExtractMember(handle, 0, const_cast<char*>(path.c_str()), 0, ZipIoFileName) ==
         ZipSuccess;
}

// The baseline: the member in 16 KiB pieces through zlib, each written as
// it comes.
bool PiecesToHandle(ZipHandle* handle, const std::string& path) {
  HANDLE out = CreateOutput(path);
  if (out == INVALID_HANDLE_VALUE) return false;
  ZipMemberInfo info;
  bool ok = ZipGetMember(handle, 0, &info) == ZipSuccess;
  static BYTE piece[16384];
  DWORD delivered = 0;
  ZipStatus status = ZipDataPending;
  while (ok && (status = ZipExtractMember(handle, 0, piece, sizeof piece, ZipIoMemory)) ==
                   ZipDataPending) {
    const DWORD left = info.uncompressedSize - delivered;
    const DWORD count = left < sizeof piece ? left : DWORD(sizeof piece);
    DWORD written = 0;
    ok = WriteFile(out, piece, count, &written, nullptr) && written == count;
    delivered += count;
  }
  CloseHandle(out);
  return ok && status == ZipSuccess;
}

bool SameFile(const std::string& path, const ZipBytes& expected) {
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  ZipBytes bytes(expected.size() + 1);
  const size_t got = fread(bytes.data(), 1, bytes.size(), file);
  fclose(file);
  return got == expected.size() && memcmp(bytes.data(), expected.data(), got) == 0;
}

// Checks one extraction into `path` against the corpus, then times it,
// each run into a file made anew; `ready` false skips it as failed.
template <class Extract>
void TimeIntoFreshFile(benchmark::State& state, Corpus corpus, const std::string& path, bool ready,
                       Extract extract) {
  if (!ready || !extract() || !SameFile(path, CorpusBytes(corpus))) {
    state.SkipWithError("wrong bytes");
  } else {
    for (auto _ : state) {
      state.PauseTiming();
      remove(path.c_str());
      state.ResumeTiming();
      benchmark::DoNotOptimize(extract());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(CorpusBytes(corpus).size()));
  }
  remove(path.c_str());
}

void ExtractToFile(benchmark::State& state, FileFunction extract, Corpus corpus,
                   const char* system) {
  const ZipBytes& archive = OneMemberArchive(corpus, true);
  const std::string path = OutputFolder() + "/" + CorpusName(corpus) + "-" + system;
  ZipHandle* handle =
      ZipOpenArchive(archive.data(), static_cast<DWORD>(archive.size()), ZipIoMemory);
  TimeIntoFreshFile(state, corpus, path, handle != nullptr, [&] { return extract(handle, path); });
  if (handle != nullptr) ZipCloseArchive(handle);
}

// The limit of extraction to a file: what no reader on libdeflate can beat.
void LibdeflateToFile(benchmark::State& state, Corpus corpus) {
  const ZipBytes& archive = OneMemberArchive(corpus, true);
  const ZipBytes& expected = CorpusBytes(corpus);
  const std::string path = OutputFolder() + "/" + CorpusName(corpus) + "-libdeflate";
  CPlaced out(expected.size() + 4096, 0);
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  const unsigned char* in = archive.data() + MemberDataOffset(archive);
  const size_t inSize = MemberDataSize(archive);
  const auto extract = [&] {
    HANDLE file = CreateOutput(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = libdeflate_deflate_decompress(decompressor, in, inSize, out.data(),
                                                  expected.size(), nullptr) == LIBDEFLATE_SUCCESS &&
                    WriteFile(file, out.data(), DWORD(expected.size()), &written, nullptr) &&
                    written == expected.size();
    CloseHandle(file);
    return ok;
  };
  TimeIntoFreshFile(state, corpus, path, decompressor != nullptr, extract);
  libdeflate_free_decompressor(decompressor);
}

struct System {
  const char* name;
  FileFunction extract;
};
const System kSystems[] = {
    {"ours", OursToHandle}, {"pieces-16k", PiecesToHandle}, {"ours-by-name", OursToName}};

}  // namespace

void RegisterFile(std::vector<Ratio>& ratios) {
  for (Corpus corpus : kCorpora) {
    const std::string base = std::string("extract/file/") + CorpusName(corpus) + "/";
    for (const System& system : kSystems)
      benchmark::RegisterBenchmark((base + system.name).c_str(), ExtractToFile, system.extract,
                                   corpus, system.name)
          ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((base + "libdeflate").c_str(), LibdeflateToFile, corpus)
        ->Unit(benchmark::kMillisecond);
    const std::string label =
        std::string("extract deflated ") + CorpusName(corpus) + " to a file: ";
    const std::string limit = std::string("limit/libdeflate/") + CorpusName(corpus);
    const std::string zlib = std::string("limit/inflate/") + CorpusName(corpus);
    ratios.push_back({label + "bare libdeflate, then one write / ours", base + "libdeflate",
                      base + "ours", 0.90, false});
    ratios.push_back(
        {label + "bare libdeflate (in memory) / ours", limit, base + "ours", 0, false});
    // Twice the zlib copy only where libdeflate itself leads zlib by enough.
    ratios.push_back({label + "16 KiB pieces (the copy before) / ours", base + "pieces-16k",
                      base + "ours", 2.0, false, 1.0, "", zlib, limit, kLeadForTwiceZlib});
  }
}

}  // namespace bench
