/*
 * Measures how long a workload takes per run and appends the figures to a list that the caller
 * owns. Both forms of Time end in the one with a separate check; a failed check adds no entry, so
 * Seconds later gives 0 for that name. PrintTable shows the entries in the order they were added.
 * RemoveTree stands apart from the timing and deletes a folder depth first.
 */
#include "bench/win32/Timing.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

namespace winbench {
namespace {

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return double(counter.QuadPart) / double(frequency.QuadPart);
}

// A 1 ms workload runs about 50 times in a batch, a 200 ms one just once.
const double kBatchSeconds = 0.05;

}  // namespace

bool Time(const std::string& name, double bytes, const std::function<bool()>& run, int rounds,
          std::vector<Timed>& results) {
  return Time(name, bytes, run, run, rounds, results);
}

bool Time(const std::string& name, double bytes, const std::function<bool()>& check,
          const std::function<bool()>& run, int rounds, std::vector<Timed>& results) {
  if (!check()) {
    printf("%-40s WRONG RESULT, not timed\n", name.c_str());
    return false;
  }
  std::vector<double> perRun;
  for (int round = 0; round < rounds; ++round) {
    const double start = Now();
    long runs = 0;
    double elapsed = 0;
    do {
      run();
      ++runs;
      elapsed = Now() - start;
    } while (elapsed < kBatchSeconds);
    perRun.push_back(elapsed / runs);
  }
  std::sort(perRun.begin(), perRun.end());
  // With 5 rounds this is index 2, the middle one; an even count takes the upper of the two middle
  // values. At least one round is needed, or there is no element to read.
  const double median = perRun[perRun.size() / 2];
  results.push_back({name, median, (perRun.back() - perRun.front()) / median, bytes});
  return true;
}

double Seconds(const std::vector<Timed>& results, const std::string& name) {
  for (const Timed& t : results)
    if (t.name == name) return t.seconds;
  return 0;
}

void PrintTable(const std::vector<Timed>& results) {
  printf("%-40s %14s %12s %8s\n", "workload", "median", "rate", "spread");
  for (const Timed& t : results) {
    const double us = t.seconds * 1e6;
    char rate[32] = "";
    if (t.bytes > 0) snprintf(rate, sizeof rate, "%.1f MB/s", t.bytes / t.seconds / 1e6);
    printf("%-40s %11.2f us %12s %7.1f%%\n", t.name.c_str(), us, rate, 100 * t.spread);
  }
}

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RemoveTree(path);
      } else {
        // DeleteFileA refuses a read-only file.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &found));
    // Closed before the folder is removed, since an open search can keep it in use.
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace winbench
