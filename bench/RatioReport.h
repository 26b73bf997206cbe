// Keeps the results of the run as the console reporter prints them, then
// prints the ratios between systems with the target each must meet.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class CRatioReporter : public benchmark::ConsoleReporter {
 public:
  // Plain text with tables, fit for logs and for the documentation.
  CRatioReporter() : ConsoleReporter(OO_Tabular) {}
  // Keeps every repetition; shows only the aggregates (or a lone run).
  void ReportRuns(const std::vector<Run>& runs) override;
  // Seconds per iteration of a benchmark (the median over repetitions when
  // there are several); 0 when it did not run.
  double Seconds(const std::string& name) const;
  // One line per benchmark in name order: the median, its rate, and the
  // spread of the repetitions ((slowest - fastest) / median).
  void PrintSummary() const;

 private:
  std::map<std::string, double> m_seconds;
  std::map<std::string, std::vector<double>> m_repetitions;
  std::map<std::string, std::string> m_rates;  // bytes per second or time per member
};

// One ratio: time of `slower` over time of `faster` is how many times
// faster the second is, so each target reads "at least" or "at most".
struct Ratio {
  std::string label;
  std::string numerator;           // benchmark whose time is divided
  std::string denominator;         // by this one's
  double target;                   // 0: shown without a target
  bool atMost;                     // the ratio must not exceed the target
  double scale = 1.0;              // multiplies the ratio (per-member comparisons)
  std::string numeratorPlus = "";  // when set, its time is added to the numerator's
  // When set, the target holds only where the time of `gateNumerator` over
  // that of `gateDenominator` is at least `gateLeast` (a limit that leaves
  // room for it); elsewhere the ratio is shown with the gate's value instead.
  std::string gateNumerator = "";
  std::string gateDenominator = "";
  double gateLeast = 0;
};

// Prints every ratio with its target and whether it is met; returns the
// number of targets missed, counting those whose systems did not run.
int PrintRatios(const CRatioReporter& results, const std::vector<Ratio>& ratios);

}  // namespace bench
