/*
 * Collects benchmark timings by name while the runs are reported, then prints them as a table and
 * as ratios held against targets. ReportRuns fills the maps of seconds, rates and repetitions that
 * the two printing functions read, so the benchmarks must have run before either is called.
 * PrintRatios returns how many targets were missed, counting those that could not be measured.
 */
#include "bench/RatioReport.h"

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

// Bytes per second win over the per-member time, which is held in seconds; with neither counter
// the text is empty.
std::string Rate(const benchmark::BenchmarkReporter::Run& run) {
  char text[32] = "";
  const auto bytes = run.counters.find("bytes_per_second");
  const auto member = run.counters.find("per_member");
  if (bytes != run.counters.end()) {
    snprintf(text, sizeof text, "%.0f MB/s", bytes->second.value / 1e6);
  } else if (member != run.counters.end()) {
    snprintf(text, sizeof text, "%.1f ns/member", member->second.value * 1e9);
  }
  return text;
}

}  // namespace

void CRatioReporter::ReportRuns(const std::vector<Run>& runs) {
  std::vector<Run> shown;
  for (const Run& run : runs) {
    if (run.error_occurred) {
      shown.push_back(run);
      continue;
    }
    const std::string name = run.run_name.function_name;
    const double seconds =
        run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    if (run.run_type == Run::RT_Aggregate) {
      if (run.aggregate_name == "median") {
        m_seconds[name] = seconds;
        m_rates[name] = Rate(run);
      }
      shown.push_back(run);
    } else {
      m_repetitions[name].push_back(seconds);
      // Without aggregates a single run stands for itself; a median
      // reported later replaces it.
      std::vector<double> sorted = m_repetitions[name];
      std::sort(sorted.begin(), sorted.end());
      // For an even count this is the upper of the two middle values: the third of four.
      m_seconds[name] = sorted[sorted.size() / 2];
      m_rates[name] = Rate(run);
      // Single repetitions of a repeated benchmark stay off the console but are kept for the
      // spread.
      if (run.repetitions <= 1) shown.push_back(run);
    }
  }
  if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
}

void CRatioReporter::PrintSummary() const {
  printf("\n%-44s %14s %18s %8s\n", "benchmark", "median", "rate", "spread");
  for (const auto& entry : m_seconds) {
    const auto found = m_repetitions.find(entry.first);
    double spread = 0;
    if (found != m_repetitions.end() && !found->second.empty()) {
      const std::vector<double>& all = found->second;
      // The range relative to the median: times of 9, 10 and 12 ms give 0.3, printed as 30.0%.
      spread =
          (*std::max_element(all.begin(), all.end()) - *std::min_element(all.begin(), all.end())) /
          entry.second;
    }
    const double t = entry.second;
    const char* unit = t >= 1e-3 ? "ms" : t >= 1e-6 ? "us" : "ns";
    const double shown = t >= 1e-3 ? t * 1e3 : t >= 1e-6 ? t * 1e6 : t * 1e9;
    printf("%-44s %11.3f %s %18s %7.1f%%\n", entry.first.c_str(), shown, unit,
           m_rates.at(entry.first).c_str(), 100 * spread);
  }
}

// Zero stands for a benchmark without a recorded time; PrintRatios relies on this to tell what did
// not run.
double CRatioReporter::Seconds(const std::string& name) const {
  const auto found = m_seconds.find(name);
  return found == m_seconds.end() ? 0.0 : found->second;
}

int PrintRatios(const CRatioReporter& results, const std::vector<Ratio>& ratios) {
  int missed = 0;
  printf("\n%-72s %9s %10s  %s\n", "ratio (time of first / time of second)", "measured", "target",
         "");
  for (const Ratio& r : ratios) {
    const double plus = r.numeratorPlus.empty() ? 0.0 : results.Seconds(r.numeratorPlus);
    const double a = results.Seconds(r.numerator) + plus, b = results.Seconds(r.denominator);
    // Since a already includes plus, a <= plus means that the numerator itself has no time.
    if (a <= plus || b <= 0 || (!r.numeratorPlus.empty() && plus <= 0)) {
      // A target whose systems did not run (or failed their check) is not met.
      if (r.target > 0) ++missed;
      printf("%-72s %9s %s\n", r.label.c_str(), "n/a", r.target > 0 ? "   NOT MEASURED" : "");
      continue;
    }
    const double value = a / b * r.scale;
    if (r.target > 0 && !r.gateNumerator.empty()) {
      const double gateA = results.Seconds(r.gateNumerator);
      const double gateB = results.Seconds(r.gateDenominator);
      const double gate = gateB > 0 ? gateA / gateB : 0;
      // Below the gate's least value the ratio is printed but not judged, so it never counts as
      // missed. A gate denominator without a time makes the gate 0, which falls below any positive
      // least value.
      if (gate < r.gateLeast) {
        printf("%-72s %9.3f   (no target: the limit's lead %.2f < %.2f)\n", r.label.c_str(), value,
               gate, r.gateLeast);
        continue;
      }
    }
    if (r.target <= 0) {
      printf("%-72s %9.3f\n", r.label.c_str(), value);
      continue;
    }
    const bool met = r.atMost ? value <= r.target : value >= r.target;
    if (!met) ++missed;
    printf("%-72s %9.3f %s%8.2f  %s\n", r.label.c_str(), value, r.atMost ? "<=" : ">=", r.target,
           met ? "met" : "MISSED");
  }
  return missed;
}

}  // namespace bench
