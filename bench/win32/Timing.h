// Wall-clock timing with QueryPerformanceCounter: a workload is run in
// batches of at least 50 ms, several rounds, and the median time per run is
// kept, with the spread of the rounds.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace winbench {

struct Timed {
  std::string name;
  double seconds;  // median per run over the rounds
  double spread;   // (slowest - fastest) / median, over the rounds
  double bytes;    // bytes per run, 0 when a rate means nothing
};

// Times `run` (which returns false when its result is wrong: the workload
// is then reported and not timed) over `rounds` rounds.
bool Time(const std::string& name, double bytes, const std::function<bool()>& run, int rounds,
          std::vector<Timed>& results);
// The same, checked once by `check` (say, the whole output compared) before
// `run` alone is timed: a check inside the timed work would be timed too.
bool Time(const std::string& name, double bytes, const std::function<bool()>& check,
          const std::function<bool()>& run, int rounds, std::vector<Timed>& results);

// The median of `name` among the results; 0 when it was not timed.
double Seconds(const std::vector<Timed>& results, const std::string& name);

void PrintTable(const std::vector<Timed>& results);

// Removes `folder` and everything below it, read-only files included.
void RemoveTree(const std::string& folder);

}  // namespace winbench
