/*
 * Builds a store of three rows of unequal width and checks that each keeps its values through a
 * reordering.
 */
#include "row_store.h"

#include <gtest/gtest.h>

#include <string_view>

namespace relcalc {
namespace {

TEST(RowStore, KeepsValuesAndReordersRows) {
  row_store rows;
  std::string_view a[] = {"a", "", "bc"};
  std::string_view b[] = {"d"};
  rows.append(a);
  rows.append(b);
  // No value was added since the last append, so this stores an empty third row.
  rows.end_row();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].size(), 3u);
  EXPECT_EQ(rows[0][2], "bc");
  EXPECT_EQ(rows[0].value_or_empty(7), "");
  EXPECT_EQ(rows[2].size(), 0u);
  std::size_t order[] = {2, 1, 0};
  rows.permute(order);
  EXPECT_EQ(rows[0].size(), 0u);
  EXPECT_EQ(rows[1][0], "d");
  EXPECT_EQ(rows[2][1], "");
  EXPECT_EQ(rows[2][2], "bc");
}

}  // namespace
}  // namespace relcalc
