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

// On a narrow terminal a long table name is shortened first, then the pass
// count and the words around the time left go, then the program's name; the
// row count and the share done stay from 40 columns on.
TEST(ProgressLine, FitsTheWidthKeepingTheNumbers) {
  progress_snapshot s;
  s.phase = run_phase::ordering;
  s.table = "monthly_revenue_by_region_and_product_id";  // 40 characters
  s.table_rows = 332935;
  s.passes_done = 100000;
  s.seconds_left = 125;
  struct {
    std::size_t width;
    const char* line;
  } cases[] = {
      {0,
       "relcalc: ordering monthly_revenue_by_region_and_product_id, 332935 rows: pass 100000 of "
       "332934, 51%, about 2 min 5 s left"},
      {79, "relcalc: ordering monthly_revenue_by..., 332935 rows, 51%, about 2 min 5 s left"},
      {59, "relcalc: ordering mont..., 332935 rows, 51%, 2 min 5 s left"},
      {50, "ordering mont..., 332935 rows, 51%, 2 min 5 s left"},
      {39, "ordering monthly_r..., 332935 rows, 51%"},
  };
  for (const auto& c : cases) {
    const std::string line = progress_line(s, c.width);
    EXPECT_EQ(line, c.line) << c.width;
    if (c.width > 0) {
      EXPECT_LE(line.size(), c.width);
    }
  }
  progress_snapshot named = s;
  named.table = "t\x1b[2Jx\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
  named.seconds_left = -1;
  // A control character is shown as '?', and a name is never cut inside a
  // UTF-8 character.
  EXPECT_EQ(progress_line(named, 39), "ordering t?[2Jx\xC3\xA9..., 332935 rows, 51%");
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
