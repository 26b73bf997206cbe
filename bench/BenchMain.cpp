// One run measures every system side by side: each group registers its
// systems one after another, and repetitions are interleaved at random, so
// that the systems share the machine's state.  Prints the ratios at the end.
//   pandrel_bench [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/BenchMain.h"
#include "bench/RatioReport.h"

int main(int argc, char** argv) {
  // libzip converts every member's DOS time with mktime; without TZ glibc
  // reads the time-zone database on each call, which would swamp its cost.
  setenv("TZ", "UTC", 1);
  tzset();

  std::vector<std::string> args(argv, argv + argc);
  bool repetitionsGiven = false;
  for (const std::string& a : args) repetitionsGiven |= a.rfind("--benchmark_repetitions", 0) == 0;
  if (!repetitionsGiven) {
    args.push_back("--benchmark_repetitions=5");
    args.push_back("--benchmark_enable_random_interleaving=true");
    args.push_back("--benchmark_report_aggregates_only=true");
  }
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(&a[0]);
  int count = static_cast<int>(pointers.size());
  benchmark::Initialize(&count, pointers.data());
  if (benchmark::ReportUnrecognizedArguments(count, pointers.data())) return 1;

  std::vector<bench::Ratio> ratios;
  bench::RegisterDescribe(ratios);
  bench::RegisterExtract(ratios);
  bench::RegisterDigest(ratios);
  bench::RegisterDecrypt(ratios);

  bench::CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const int missed = bench::PrintRatios(reporter, ratios);
  printf("\n%d target(s) missed\n", missed);
  benchmark::Shutdown();
  return 0;
}
