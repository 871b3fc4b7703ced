/*
 * Checks that write_results leaves out a base table and writes derived ones by store position,
 * rows in stored order, here 2 before 1. A derived table without rows still gets its header.
 */
#include "results.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "table_text.h"

namespace relcalc {
namespace {

TEST(WriteResults, WritesOnlyDerivedTablesInStoreOrder) {
  const std::string_view kOne[] = {"1"}, kTwo[] = {"2"};
  table_store store(3);
  store[0] = get_table_header("base(A)");
  store[0].rows.append(kOne);
  store[1] = get_table_header("second(X)");
  // A parsed header counts as base until this is cleared; store[0] relies on that.
  store[1].is_base = false;
  store[1].rows.append(kTwo);
  store[1].rows.append(kOne);
  store[2] = get_table_header("empty(Y)");
  store[2].is_base = false;
  std::string text;
  output_buffer out(&text);
  write_results(store, out);
  out.flush();
  EXPECT_EQ(text, "\nsecond(X)\n1\n2\n\nempty(Y)\n");
}

}  // namespace
}  // namespace relcalc
