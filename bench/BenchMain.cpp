// One run measures every system side by side: each group registers its
// systems one after another, and repetitions are interleaved at random, so
// that the systems share the machine's state.  Prints the compressed share of
// each corpus first and the ratios at the end; with --check the exit status
// is 1 when any target is missed (or could not be measured).
//   pandrel_bench [--check] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/BenchData.h"
#include "bench/BenchMain.h"
#include "bench/RatioReport.h"

int main(int argc, char** argv) {
  // libzip converts every member's DOS time with mktime; without TZ glibc
  // reads the time-zone database on each call, which would swamp its cost.
  setenv("TZ", "UTC", 1);
  tzset();

  std::vector<std::string> args;
  bool check = false;
  for (int i = 0; i < argc; ++i) {
    if (std::string(argv[i]) == "--check") {
      check = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  bool repetitionsGiven = false;
  for (const std::string& a : args) repetitionsGiven |= a.rfind("--benchmark_repetitions", 0) == 0;
  if (!repetitionsGiven) {
    args.push_back("--benchmark_repetitions=5");
    args.push_back("--benchmark_enable_random_interleaving=true");
  }
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(&a[0]);
  int count = static_cast<int>(pointers.size());
  benchmark::Initialize(&count, pointers.data());
  if (benchmark::ReportUnrecognizedArguments(count, pointers.data())) return 1;

  // The corpora are made (and deflated) before anything is timed.
  for (bench::Corpus corpus : bench::kCorpora)
    printf("corpus %-7s %zu bytes, deflated to %.1f %%\n", bench::CorpusName(corpus),
           bench::CorpusBytes(corpus).size(), 100.0 * bench::CompressedShare(corpus));
  fflush(stdout);

  std::vector<bench::Ratio> ratios;
  bench::RegisterDescribe(ratios);
  bench::RegisterLimits(ratios);
  bench::RegisterExtract(ratios);
  bench::RegisterExtractFiles(ratios);
  bench::RegisterFile(ratios);
  bench::RegisterDigest(ratios);
  bench::RegisterDecrypt(ratios);
  bench::RegisterSeal(ratios);
  bench::RegisterPack(ratios);
  bench::RegisterInPlace(ratios);

  bench::CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintSummary();
  const int missed = bench::PrintRatios(reporter, ratios) + bench::PrintPackSizes();
  printf("\n%d target(s) missed\n", missed);
  benchmark::Shutdown();
  return check && missed > 0 ? 1 : 0;
}
