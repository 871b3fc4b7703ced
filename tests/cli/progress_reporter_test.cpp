#include "progress_reporter.h"

#include <gtest/gtest.h>

namespace relcalc {
namespace {

TEST(ProgressLine, NamesThePhaseAndHowFarItIs) {
  progress_snapshot reading;
  reading.phase = run_phase::reading;
  progress_snapshot rules;
  rules.phase = run_phase::rules;
  rules.rule = 2;
  rules.rules = 3;
  rules.rows_derived = 1200;
  progress_snapshot sorting;
  sorting.phase = run_phase::ordering;
  sorting.table = "gp";
  sorting.table_rows = 1000;
  progress_snapshot passes = sorting;
  passes.passes_done = 500;
  progress_snapshot estimated = passes;
  estimated.seconds_left = 125.4;
  progress_snapshot long_left = passes;
  long_left.seconds_left = 7500;
  struct {
    const progress_snapshot& snapshot;
    const char* line;
  } cases[] = {
      {reading, "relcalc: reading the input"},
      {rules, "relcalc: rule 2 of 3, 1200 rows derived"},
      {sorting, "relcalc: ordering gp, 1000 rows"},
      {passes, "relcalc: ordering gp, 1000 rows: pass 500 of 999, 75%"},
      {estimated, "relcalc: ordering gp, 1000 rows: pass 500 of 999, 75%, about 2 min 5 s left"},
      {long_left, "relcalc: ordering gp, 1000 rows: pass 500 of 999, 75%, about 2 h 5 min left"},
  };
  for (const auto& c : cases) EXPECT_EQ(progress_line(c.snapshot), c.line);
}

TEST(OrderingShare, CountsThePositionsThePassesScan) {
  EXPECT_DOUBLE_EQ(ordering_share(0, 1000), 0);
  EXPECT_DOUBLE_EQ(ordering_share(999, 1000), 1);
  EXPECT_DOUBLE_EQ(ordering_share(5000, 1000), 1);
  EXPECT_DOUBLE_EQ(ordering_share(1, 3), 2.0 / 3);  // passes scan 2 and 1 positions
  EXPECT_DOUBLE_EQ(ordering_share(0, 1), 1);
}

}  // namespace
}  // namespace relcalc
