// Extraction to files by name: the demo's 11 members, and 1,000 small
// members in nested folders (one after another in different folders, or
// ten after ten in the same one), each under its own name below a scratch
// folder.  Every file after the first round replaces the one there, as a
// program that unpacks its resources at each start does.
#include "bench/BenchData.h"
#include "bench/BenchMain.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "tools/fixtures/DemoArchive.h"
#include "zipreader/ZipArchive.h"

namespace bench {
namespace {

ZipBytes NestedArchive() {
  CZipWriter writer;
  for (int i = 0; i < 1000; ++i) {
    const std::string folder =
        "tree/d" + std::to_string(i % 10) + "/e" + std::to_string(i % 100) + "/";
    writer.AddFile(folder + "f" + std::to_string(i) + ".txt",
                   std::string(200 + i % 300, char('a' + i % 26)), 8);
  }
  return writer.Build();
}

// The same 1,000 members, ten after ten in one folder, as a packer that
// walks a tree writes them: each run of ten reuses the folder held for
// the first.
ZipBytes GroupedArchive() {
  CZipWriter writer;
  for (int i = 0; i < 1000; ++i) {
    const std::string folder =
        "tree/d" + std::to_string(i / 100) + "/e" + std::to_string(i / 10) + "/";
    writer.AddFile(folder + "f" + std::to_string(i) + ".txt",
                   std::string(200 + i % 300, char('a' + i % 26)), 8);
  }
  return writer.Build();
}

void ExtractToFiles(benchmark::State& state, const ZipBytes* bytes) {
  const std::string folder = MakeScratchFolder("pandrel-bench");
  if (folder.empty() || chdir(folder.c_str()) != 0) {
    state.SkipWithError("no scratch folder");
    return;
  }
  ZipHandle* handle = ZipOpenArchive(bytes->data(), DWORD(bytes->size()), ZipIoMemory);
  ZipMemberInfo info;
  ZipGetMember(handle, -1, &info);
  const int32_t count = info.index;
  for (auto _ : state) {
    for (int32_t i = 0; i < count; ++i) {
      ZipGetMember(handle, i, &info);
      if (ZipExtractMember(handle, i, info.name, 0, ZipIoFileName) != ZipSuccess) {
        state.SkipWithError(info.name);
        break;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
  ZipCloseArchive(handle);
  std::error_code failure;
  std::filesystem::current_path(std::filesystem::temp_directory_path(), failure);
  if (failure || std::filesystem::remove_all(folder, failure) == 0 || failure) {
    state.SkipWithError("scratch folder left");
  }
}

}  // namespace

void RegisterExtractFiles(std::vector<Ratio>& /*ratios*/) {
  static const ZipBytes demo = DemoArchiveBytes();
  static const ZipBytes nested = NestedArchive();
  benchmark::RegisterBenchmark("files/demo-11/ours", ExtractToFiles, &demo)
      ->Unit(benchmark::kMicrosecond);
  static const ZipBytes grouped = GroupedArchive();
  benchmark::RegisterBenchmark("files/nested-1000/ours", ExtractToFiles, &nested)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("files/grouped-1000/ours", ExtractToFiles, &grouped)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace bench
