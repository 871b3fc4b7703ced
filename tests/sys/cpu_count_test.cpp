#include "cpu_count.h"

#include <gtest/gtest.h>

namespace relcalc {
namespace {

TEST(CpusUnderQuota, RoundsTheQuotaUpAndIgnoresWhatIsNoQuota) {
  struct {
    const char* cpu_max;
    unsigned cpus;
    unsigned expected;
  } cases[] = {
      {"max 100000\n", 15, 15},  {"200000 100000\n", 15, 2}, {"150000 100000", 15, 2},
      {"50000 100000\n", 15, 1}, {"800000 100000\n", 4, 4},  {"", 15, 15},
      {"100000\n", 15, 15},      {"0 100000\n", 15, 15},     {"100000 0\n", 15, 15},
      {"x 100000\n", 15, 15},    {"100000 1e5\n", 15, 15},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cpus_under_quota(c.cpu_max, c.cpus), c.expected) << '"' << c.cpu_max << '"';
}

TEST(CpusLeftIdle, LowersByTheOthersRunnableTasksAndIgnoresWhatIsNoCount) {
  struct {
    const char* loadavg;
    unsigned online;
    unsigned cpus;
    unsigned expected;
  } cases[] = {
      {"0.10 0.20 0.30 1/300 4242\n", 15, 15, 15},  // only the caller runs
      {"5.00 4.00 3.00 6/300 4242\n", 15, 15, 10},  // five others
      {"5.00 4.00 3.00 6/300 4242\n", 15, 4, 4},    // fewer usable than idle
      {"40.0 40.0 40.0 41/300 4242\n", 15, 15, 1},  // more others than processors
      {"1.00 1.00 1.00 15/300 4242", 15, 15, 1},
      {"", 15, 15, 15},
      {"1.00 1.00 1.00", 15, 15, 15},
      {"1.00 1.00 1.00 0/300 4242\n", 15, 15, 15},
      {"1.00 1.00 1.00 x/300 4242\n", 15, 15, 15},
      {"1.00 1.00 1.00 6 4242\n", 15, 15, 15},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cpus_left_idle(c.loadavg, c.online, c.cpus), c.expected) << '"' << c.loadavg << '"';
}

TEST(UsableCpus, IsAtLeastOne) {
  EXPECT_GE(usable_cpus(), 1u);
  EXPECT_GE(idle_cpus(), 1u);
  EXPECT_LE(idle_cpus(), usable_cpus());
}

}  // namespace
}  // namespace relcalc
