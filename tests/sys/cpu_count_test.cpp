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

TEST(UsableCpus, IsAtLeastOne) { EXPECT_GE(usable_cpus(), 1u); }

}  // namespace
}  // namespace relcalc
