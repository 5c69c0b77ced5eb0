#pragma once
// Google Benchmark's console table, then each figure set against its goal. Nothing is
// asserted: a missed goal is printed as such.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Keeps every benchmark's real time per iteration (in its own unit) by its name with its
// arguments, e.g. "BM_BuildHome/1": the median of its repetitions when there are several.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  // Coloured on a terminal only, so that the lines can be read back from a file.
  GoalReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        times_[name] = run.GetAdjustedRealTime();
        medians_[name] = true;
      } else if (run.run_type == Run::RT_Iteration && !medians_[name]) {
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
  std::map<std::string, bool> medians_;
};

// "goal  WHAT: 1.23 against 1.00 = 1.23x (goal <= 1.2x): missed"
inline void print_ratio(const std::string& what, double value, double base, double goal) {
  if (value < 0 || base <= 0) return;
  const double ratio = value / base;
  std::printf("goal  %s: %.3g against %.3g = %.2fx (goal <= %.2gx): %s\n", what.c_str(), value,
              base, ratio, goal, ratio <= goal ? "met" : "missed");
}

// "goal  WHAT: 3 (goal <= 0): missed"
inline void print_count(const std::string& what, double value, double goal) {
  std::printf("goal  %s: %g (goal <= %g): %s\n", what.c_str(), value, goal,
              value <= goal ? "met" : "missed");
}

}  // namespace bench
