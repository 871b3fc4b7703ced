// The costs of a run, gathered from what the run tells its watcher. This
// file's external interface is just stats_watch.
#ifndef RELCALC_STATS_WATCH_H_
#define RELCALC_STATS_WATCH_H_

#include <chrono>
#include <cstddef>

#include "run_stats.h"
#include "run_watch.h"

namespace relcalc {

// Watches a run and records in `stats` what each rule, each derived table
// and each phase cost. The clock starts when the watcher is made, which is
// to be just before the run. Invariant: `mark_` is when the step being
// timed began.
class stats_watch : public run_watch {
 public:
  static constexpr bool kOrderings = true;

  stats_watch() : start_(clock::now()), mark_(start_) {}

  // The costs recorded so far; complete once the run has ended.
  const run_stats& stats() const { return stats_; }

  bool input_read(const run_state& state);
  void rule_begins(std::size_t k);
  void rule_ends(rule_result& result, const run_state& state);
  bool rules_ended(run_state& state);
  void table_begins(std::size_t t, const table& rows);
  void table_ordered(std::size_t t, const ordering_stats& how);
  void table_written(std::size_t t);
  void run_ends(const run_state& state);

 private:
  using clock = std::chrono::steady_clock;

  // The seconds since `from`.
  static double seconds_since(clock::time_point from);

  run_stats stats_;
  clock::time_point start_;
  clock::time_point mark_;
  clock::time_point rules_start_;
  clock::time_point results_start_;
};

}  // namespace relcalc

#endif  // RELCALC_STATS_WATCH_H_
