#pragma once
// Google Benchmark's console table, then each figure set against its goal. Nothing is
// asserted: a missed goal is printed as such.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The fastest of a benchmark's repetitions: on a shared machine other work can only slow a
// repetition down, so the fastest is the steadiest figure to compare two of them by. Given to
// a benchmark with ->ComputeStatistics("min", bench::fastest).
inline double fastest(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// Keeps every benchmark's real time per iteration (in its own unit) by its name with its
// arguments, e.g. "BM_BuildHome/1": the fastest of its repetitions when it has that statistic.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  // Coloured on a terminal only, so that the lines can be read back from a file.
  GoalReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
        times_[name] = run.GetAdjustedRealTime();
        fastest_[name] = true;
      } else if (run.run_type == Run::RT_Iteration && !fastest_[name]) {
        times_[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of `name`, or a negative number when it did not run (a filter left it out).
  double time(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() ? -1 : it->second;
  }

 private:
  std::map<std::string, double> times_;
  std::map<std::string, bool> fastest_;
};

// "goal  WHAT: 1.23 against 1.00 = 1.23x (goal <= 1.2x): missed"
inline void print_ratio(const std::string& what, double value, double base, double goal) {
  if (value < 0 || base <= 0) return;
  const double ratio = value / base;
  std::printf("goal  %s: %.3g against %.3g = %.2fx (goal <= %.2gx): %s\n", what.c_str(), value,
              base, ratio, goal, ratio <= goal ? "met" : "missed");
}

// "figure  WHAT: 1.23 against 1.00 = 1.23x (no goal: WHY)", for a ratio that no goal can hold
inline void print_figure(const std::string& what, double value, double base,
                         const std::string& why) {
  if (value < 0 || base <= 0) return;
  std::printf("figure  %s: %.3g against %.3g = %.2fx (no goal: %s)\n", what.c_str(), value, base,
              value / base, why.c_str());
}

// "goal  WHAT: 3 (goal <= 0): missed"
inline void print_count(const std::string& what, double value, double goal) {
  std::printf("goal  %s: %g (goal <= %g): %s\n", what.c_str(), value, goal,
              value <= goal ? "met" : "missed");
}

}  // namespace bench
