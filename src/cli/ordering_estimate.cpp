// The time an exchange ordering has left, from samples of its passes and
// exchanges. This file's external interface is ordering_estimate
// (ordering_estimate.h).
#include "ordering_estimate.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace relcalc {

namespace {

// The costs are fitted to the intervals of the last kFitted of the time
// seen, so that they follow a search whose speed changes as the passes go
// on; the exchanges per pass are counted over the last kRecent of it.
// Measured with bench/progress_estimate on 10^6 rows (bench/README.md):
// fitted to every interval since the start, the estimate three quarters of
// the way said +35% to +49% on random rows on one thread, whose late passes
// are cheaper than their positions and exchanges say; to the last 70%, -13%
// to +1%.
constexpr double kFitted = 0.7;
constexpr double kRecent = 0.3;
// The time seen before there is an estimate.
constexpr double kLeastSeconds = 0.5;
// The samples kept at most; beyond, every other one is dropped, which
// merges their intervals.
constexpr std::size_t kMostSamples = 4096;

// The exchanges a pass left makes on average, for each that a pass makes
// now, with the share `done` of the passes done. A pass makes fewer
// exchanges the fewer positions it scans: near the end, about as the square
// root of them, which over the passes left keeps two thirds of the present
// rate. Early on, they still grow, as the passes before have not yet put
// the rows behind them in order. Measured on 10^6 rows of random two-column
// rows, the self-join and the three-way join alike (the same counts at
// every thread count and search kernel, which change only what a position
// and an exchange cost), the exchanges left were 1.35 times two thirds of
// the present rate a twelfth of the way through the passes, 1.15 times a
// fifth of the way, 1.0 times at two fifths and 0.9 times at three fifths:
// 0.6 + 0.45 e^(-done / 0.15) comes near that (0.86, 0.72, 0.63 and 0.61
// times the present rate, against 0.90, 0.77, 0.67 and 0.60). With two
// thirds throughout, the estimate a tenth of the way in said -32% to -35%
// on random rows (bench/README.md).
double exchanges_kept(double done) { return 0.6 + 0.45 * std::exp(-done / 0.15); }

}  // namespace

double ordering_estimate::positions(double passes) const {
  const double n = static_cast<double>(rows_);
  return passes - passes * (passes + 1) / (2 * n);
}

void ordering_estimate::keep(const sample& now) {
  history_.push_back(now);
  const double oldest = now.seconds - std::max(kFitted, kRecent) * (now.seconds - first_seconds_);
  while (history_.size() > 2 && history_[1].seconds <= oldest) history_.pop_front();
  if (history_.size() <= kMostSamples) return;
  std::deque<sample> fewer;
  for (std::size_t k = 0; k < history_.size(); k += 2) fewer.push_back(history_[k]);
  if (fewer.back().seconds != now.seconds) fewer.push_back(now);
  history_ = std::move(fewer);
}

double passes_scanning(std::uint64_t positions, std::uint64_t rows) {
  if (rows < 2) return 0;
  // p passes scan p (rows - 1) - p (p - 1) / 2 positions: the least root of
  // p^2 - (2 rows - 1) p + 2 positions = 0.
  const double n = static_cast<double>(rows), b = 2 * n - 1;
  const double p = (b - std::sqrt(std::max(0.0, b * b - 8 * static_cast<double>(positions)))) / 2;
  return std::clamp(p, 0.0, n - 1);
}

double ordering_estimate::seconds_left(double seconds, double passes, std::uint64_t exchanges) {
  assert(history_.empty() || seconds >= history_.back().seconds);
  if (passes + 1 >= static_cast<double>(rows_)) return 0;
  const sample now{seconds, passes, static_cast<double>(exchanges)};
  if (history_.empty()) {
    first_seconds_ = seconds;
    history_.push_back(now);
    return -1;
  }
  if (now.passes < history_.back().passes || now.exchanges < history_.back().exchanges) return -1;
  keep(now);
  const double seen = seconds - first_seconds_;
  if (seen < kLeastSeconds) return -1;

  // The costs of a position and of an exchange that fit the intervals best
  // (least squares on their time t, positions m and exchanges e); where the
  // two together would give either a cost below nothing, the one that alone
  // fits better.
  double mm = 0, me = 0, ee = 0, tm = 0, te = 0;
  const double fitted_from = seconds - kFitted * seen;
  for (std::size_t k = 1; k < history_.size(); ++k) {
    const sample &a = history_[k - 1], &b = history_[k];
    if (b.seconds <= fitted_from) continue;
    const double t = b.seconds - a.seconds, m = positions(b.passes) - positions(a.passes),
                 e = b.exchanges - a.exchanges;
    mm += m * m;
    me += m * e;
    ee += e * e;
    tm += t * m;
    te += t * e;
  }
  double position_cost = -1, exchange_cost = -1;
  const double det = mm * ee - me * me;
  if (det > 1e-9 * mm * ee) {
    position_cost = (tm * ee - te * me) / det;
    exchange_cost = (te * mm - tm * me) / det;
  }
  if (position_cost < 0 || exchange_cost < 0) {
    // Each alone leaves the squared error sum(t^2) - cost * sum(t * x).
    const double by_positions = mm > 0 ? tm / mm : 0, by_exchanges = ee > 0 ? te / ee : 0;
    const bool positions_fit = by_positions * tm >= by_exchanges * te;
    position_cost = positions_fit ? by_positions : 0;
    exchange_cost = positions_fit ? 0 : by_exchanges;
  }
  if (position_cost <= 0 && exchange_cost <= 0) return -1;

  // What is left: the positions of the passes left, and their exchanges at
  // the recent rate per pass times exchanges_kept.
  const double recent_from = seconds - kRecent * seen;
  const sample* recent = &history_[history_.size() - 2];
  for (const sample& s : history_)
    if (s.seconds >= recent_from && s.passes < now.passes) {
      recent = &s;
      break;
    }
  const double recent_passes = now.passes - recent->passes;
  const double per_pass =
      recent_passes > 0 ? (now.exchanges - recent->exchanges) / recent_passes : 0;
  const double n = static_cast<double>(rows_);
  const double positions_left = positions(n - 1) - positions(now.passes);
  const double exchanges_left = per_pass * (n - 1 - now.passes) * exchanges_kept(now.passes / n);
  return position_cost * positions_left + exchange_cost * exchanges_left;
}

}  // namespace relcalc
