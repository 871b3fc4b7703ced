// The time an exchange ordering has left, from samples of its passes and
// exchanges. This file's external interface is ordering_estimate
// (ordering_estimate.h).
#include "ordering_estimate.h"

#include <cassert>

namespace relcalc {

namespace {

// The share of the time seen over which the recent exchanges per pass are
// counted.
constexpr double kRecent = 0.3;
// The time seen and the intervals between samples before there is an
// estimate.
constexpr double kLeastSeconds = 0.5;
constexpr std::size_t kLeastIntervals = 2;

}  // namespace

double ordering_estimate::positions(double passes) const {
  const double n = static_cast<double>(rows_);
  return passes - passes * (passes + 1) / (2 * n);
}

double ordering_estimate::seconds_left(double seconds, std::uint64_t passes,
                                       std::uint64_t exchanges) {
  assert(history_.empty() || seconds >= history_.back().seconds);
  const sample now{seconds, static_cast<double>(passes), static_cast<double>(exchanges)};
  if (passes + 1 >= rows_) return 0;
  if (first_seconds_ < 0) {
    first_seconds_ = seconds;
    history_.push_back(now);
    return -1;
  }
  const sample& last = history_.back();
  if (now.passes < last.passes || now.exchanges < last.exchanges) return -1;
  const double t = now.seconds - last.seconds, m = positions(now.passes) - positions(last.passes),
               e = now.exchanges - last.exchanges;
  mm_ += m * m;
  me_ += m * e;
  ee_ += e * e;
  tm_ += t * m;
  te_ += t * e;
  ++intervals_;
  history_.push_back(now);
  while (history_.size() > 2 &&
         history_[1].seconds <= seconds - kRecent * (seconds - first_seconds_))
    history_.pop_front();
  if (seconds - first_seconds_ < kLeastSeconds || intervals_ < kLeastIntervals) return -1;

  // The costs of a position and of an exchange that fit the intervals best;
  // where the two together would give either a cost below nothing, the one
  // that alone fits better.
  double position_cost = -1, exchange_cost = -1;
  const double det = mm_ * ee_ - me_ * me_;
  if (det > 1e-9 * mm_ * ee_) {
    position_cost = (tm_ * ee_ - te_ * me_) / det;
    exchange_cost = (te_ * mm_ - tm_ * me_) / det;
  }
  if (position_cost < 0 || exchange_cost < 0) {
    // Each alone leaves the squared error sum(t^2) - fit * sum(t * x).
    const double by_positions = mm_ > 0 ? tm_ / mm_ : 0, by_exchanges = ee_ > 0 ? te_ / ee_ : 0;
    const bool positions_fit = by_positions * tm_ >= by_exchanges * te_;
    position_cost = positions_fit ? by_positions : 0;
    exchange_cost = positions_fit ? 0 : by_exchanges;
  }
  if (position_cost == 0 && exchange_cost == 0) return -1;

  // What is left: the positions of the passes left, and their exchanges at
  // the recent rate per pass, shrinking as the square root of the positions
  // scanned; over the passes left that sums to two thirds of the recent
  // rate for each.
  const sample& recent = history_.front();
  const double recent_passes = now.passes - recent.passes;
  const double per_pass =
      recent_passes > 0 ? (now.exchanges - recent.exchanges) / recent_passes : 0;
  const double n = static_cast<double>(rows_);
  const double positions_left = positions(n - 1) - positions(now.passes);
  const double exchanges_left = per_pass * (n - 1 - now.passes) * 2 / 3;
  return position_cost * positions_left + exchange_cost * exchanges_left;
}

}  // namespace relcalc
