#include "column_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace relcalc {
namespace {

// The value of group k. (Built by appending: g++ 12 warns falsely on
// "k" + std::to_string(k).)
std::string key(std::size_t k) {
  std::string text = "k";
  text += std::to_string(k);
  return text;
}

// Row r holds "k<r % keys>" in column 1, so that each of `keys` groups gets
// every keys-th row; every fifth row is one value short and so holds an empty
// value in column 1, which is a group of its own.
void append_rows(row_store& rows, std::size_t from, std::size_t to, std::size_t keys) {
  for (std::size_t r = from; r < to; ++r) {
    rows.add_value("x");
    if (r % 5 != 0) rows.add_value(key(r % keys));
    rows.end_row();
  }
}

// The rows of a group, followed through next().
std::vector<std::size_t> rows_of(const column_index& index, column_index::group g) {
  std::vector<std::size_t> rows;
  for (std::size_t r = g.first; r != column_index::kEnd; r = index.next(r)) rows.push_back(r);
  EXPECT_EQ(rows.size(), g.count);
  return rows;
}

// Hundreds of distinct values make the table grow several times, between
// updates and during one; every group must keep all its rows, ascending.
TEST(ColumnIndex, KeepsEveryGroupAscendingAcrossGrowth) {
  const std::size_t keys = 700, total = 5000;
  row_store rows;
  column_index index(1);
  EXPECT_EQ(index.find(rows, "k1").count, 0u);
  for (std::size_t end : {std::size_t{3}, std::size_t{40}, std::size_t{1500}, total}) {
    append_rows(rows, rows.size(), end, keys);
    index.update(rows);
  }
  for (std::size_t k = 0; k < keys; ++k) {
    std::vector<std::size_t> expected;
    for (std::size_t r = k; r < total; r += keys)
      if (r % 5 != 0) expected.push_back(r);
    EXPECT_EQ(rows_of(index, index.find(rows, key(k))), expected) << k;
  }
  std::vector<std::size_t> short_rows;
  for (std::size_t r = 0; r < total; r += 5) short_rows.push_back(r);
  EXPECT_EQ(rows_of(index, index.find(rows, "")), short_rows);
  EXPECT_EQ(index.find(rows, "k700").count, 0u);
  EXPECT_EQ(index.find(rows, "x").count, 0u);
}

}  // namespace
}  // namespace relcalc
