#include "ordering_estimate.h"

#include <gtest/gtest.h>

#include <vector>

namespace relcalc {
namespace {

// One sample: at `seconds`, `passes` done with `exchanges` in all.
struct sample {
  double seconds;
  std::uint64_t passes;
  std::uint64_t exchanges;
};

// The estimate after the samples, fed in turn to an estimate of `rows` rows.
double estimate_after(std::uint64_t rows, const std::vector<sample>& samples) {
  ordering_estimate estimate(rows);
  double left = -1;
  for (const sample& s : samples)
    left = estimate.seconds_left(s.seconds, static_cast<double>(s.passes), s.exchanges);
  return left;
}

// On 101 rows, pass i scans 100 - i positions: the first ten scan 955, the
// next ten 855, the next ten 755, and the passes after the thirtieth 2485.
// The costs are fitted to the last 70% of the time, the exchanges per pass
// counted over the last 30%.
TEST(OrderingEstimate, FitsTheCostsOfPositionsAndExchangesToTheTimeSoFar) {
  struct {
    const char* what;
    std::vector<sample> samples;
    double left;
  } cases[] = {
      // A millisecond a position, no exchanges.
      {"positions alone", {{0, 0, 0}, {0.955, 10, 0}, {1.81, 20, 0}}, 2.485 + 0.755},
      // A millisecond an exchange, 100 a pass: the 70 passes left make
      // 0.6 + 0.45 e^(-(30 / 101) / 0.15) = 0.6621188548 times as many on
      // average.
      {"exchanges alone",
       {{0, 0, 0}, {1, 10, 1000}, {2, 20, 2000}, {3, 30, 3000}},
       0.001 * 100 * 70 * 0.6621188548085956},
      // A millisecond a position and a tenth of one an exchange; 200
      // exchanges a pass at first, then 50 in the last 30% of the time,
      // which is the rate that counts.
      {"both, at the recent rate of exchanges",
       {{0, 0, 0}, {1.155, 10, 2000}, {2.06, 20, 2500}, {2.865, 30, 3000}},
       2.485 + 0.0001 * 50 * 70 * 0.6621188548085956},
      // The time falls as the exchanges grow: together the exchanges would
      // cost less than nothing, so the positions alone are fitted, at
      // 2243 / 2213075 seconds each (sum of t * m over sum of m * m).
      {"a cost below nothing",
       {{0, 0, 0}, {1, 10, 100}, {1.8, 20, 1100}, {2.6, 30, 1200}},
       2485.0 * 2243 / 2213075},
      // Two milliseconds a position for the first five passes (490
      // positions), then one for the next 65 (2730 and 1365): the pace of
      // the first 30% of the time no longer counts, and the 30 passes left
      // scan 465 positions.
      {"a pace that changed", {{0, 0, 0}, {0.98, 5, 0}, {3.71, 40, 0}, {5.075, 70, 0}}, 0.465},
  };
  for (const auto& c : cases) EXPECT_NEAR(estimate_after(101, c.samples), c.left, 1e-9) << c.what;
}

// A long ordering looked at often: the samples beyond those kept are merged,
// and a steady millisecond a position still gives the positions left.
TEST(OrderingEstimate, KeepsItsPaceOverManySamples) {
  const std::uint64_t rows = 20001;
  std::vector<sample> samples;
  for (std::uint64_t p = 0; p <= 10000; ++p)
    samples.push_back(
        {0.001 * (static_cast<double>(p * (rows - 1)) - static_cast<double>(p * (p - 1)) / 2), p,
         0});
  EXPECT_NEAR(estimate_after(rows, samples), 0.001 * 10000 * 10001 / 2.0, 1e-6);
}

TEST(OrderingEstimate, SaysNothingUntilItHasSeenEnough) {
  struct {
    const char* what;
    std::uint64_t rows;
    std::vector<sample> samples;
    double left;
  } cases[] = {
      {"one sample", 101, {{5, 10, 0}}, -1},
      {"under half a second", 101, {{0, 0, 0}, {0.2, 10, 0}, {0.4, 20, 0}}, -1},
      {"no progress", 101, {{0, 10, 0}, {1, 10, 0}, {2, 10, 0}}, -1},
      {"every pass done", 101, {{0, 0, 0}, {1, 100, 0}}, 0},
      {"a single row", 1, {{3, 0, 0}}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(estimate_after(c.rows, c.samples), c.left) << c.what;
}

// The positions scanned, turned back into the passes that scan them: whole
// passes exactly, a share of the next one between, none and every one at
// the ends.
TEST(OrderingEstimate, TellsThePassesFromThePositions) {
  struct {
    std::uint64_t positions, rows;
    double passes;
  } cases[] = {
      {0, 1000, 0},
      {999, 1000, 1},
      {999 + 998, 1000, 2},
      {999 + 499, 1000, 1.5},
      {499500, 1000, 999},
      {600000, 1000, 999},
      {5, 1, 0},
      {1, 2, 1},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(passes_scanning(c.positions, c.rows), c.passes, 1e-3)
        << c.positions << " positions of " << c.rows << " rows";
}

}  // namespace
}  // namespace relcalc
