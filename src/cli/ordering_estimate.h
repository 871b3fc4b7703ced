// The time an exchange ordering has left, learnt from how far it came and
// when. This file's external interface is ordering_estimate.
#ifndef RELCALC_ORDERING_ESTIMATE_H_
#define RELCALC_ORDERING_ESTIMATE_H_

#include <cstddef>
#include <cstdint>
#include <deque>

namespace relcalc {

// Estimates the seconds an ordering of `rows` rows has left from samples of
// the passes and exchanges it has done, taken as it runs.
//
// A pass's time is that of the positions it scans and of the exchanges it
// makes, each at a cost of its own: the estimate fits the two costs to the
// time between the recent samples (least squares), so that it follows the
// search's speed on this machine and table, as it changes, rather than a
// constant. The positions left are known: pass i scans rows - i - 1. The
// exchanges left are not; a pass makes about as many as the recent ones
// did, fewer as the passes scan fewer positions (exchanges_kept in
// ordering_estimate.cpp). The positions alone, at the pace so far, said
// 9 s where 16 s were left on random rows at 3 threads: their exchanges,
// not counted, grew as a share of the time. Invariant: history_ holds the
// samples of the time that the fit and the recent exchanges look at, the
// oldest first, and one before.
class ordering_estimate {
 public:
  // Starts over for an ordering of `rows` rows.
  explicit ordering_estimate(std::uint64_t rows = 0) : rows_(rows) {}

  // Takes the sample that at `seconds` (on a clock of the caller's, never
  // going back), `passes` passes' work was done (a share of a pass where the
  // positions say so: passes_scanning), which made `exchanges` exchanges in
  // all; returns the seconds left, or -1 while too little is known.
  // REQUIRES: `seconds` is no less than that of the sample before.
  double seconds_left(double seconds, double passes, std::uint64_t exchanges);

 private:
  // One sample.
  struct sample {
    double seconds;
    double passes;
    double exchanges;
  };

  // The positions scanned by the first `passes` passes, in units of rows.
  double positions(double passes) const;
  // Appends `now` to history_, dropping the samples no longer looked at.
  void keep(const sample& now);

  std::uint64_t rows_;
  std::deque<sample> history_;
  double first_seconds_ = 0;  // when the first sample was taken
};

// The passes of an ordering of `rows` rows that scan `positions` positions
// in all, pass i scanning rows - i - 1 of them: a share of the last one
// where it is partly done. Between 0 and rows - 1.
double passes_scanning(std::uint64_t positions, std::uint64_t rows);

}  // namespace relcalc

#endif  // RELCALC_ORDERING_ESTIMATE_H_
