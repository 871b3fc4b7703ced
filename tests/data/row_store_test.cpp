/*
 * Checks that rows appended to a row_store read back unchanged whether their widths agree or
 * differ, that append_all keeps row order, and that offset_list loses no offset when it widens.
 * The store tests compare through dump, so one string pins row order, row borders and empty values
 * together.
 */
#include "row_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "offset_list.h"

namespace relcalc {
namespace {

// Every row of a store, its values joined by "|", rows by newlines.
std::string dump(const row_store& rows) {
  std::string text;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t k = 0; k < rows[r].size(); ++k) {
      if (k > 0) text += '|';
      text += rows[r][k];
    }
    text += "\n";
  }
  return text;
}

TEST(RowStore, KeepsRowsOfEveryWidth) {
  row_store rows;
  std::string_view a[] = {"a", "", "bc"};
  std::string_view b[] = {"d", "e", "f"};
  std::string_view c[] = {"g"};
  rows.append(a);
  rows.append(b);
  EXPECT_EQ(dump(rows), "a||bc\nd|e|f\n");
  rows.append(c);  // the first row of another width
  // No value was added since the last row, so this closes a row of width zero, which dump shows as
  // an empty line.
  rows.end_row();
  rows.append(b);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(dump(rows), "a||bc\nd|e|f\ng\n\nd|e|f\n");
  // Row 0 holds three values, so index 7 lies past its end and must read as empty.
  EXPECT_EQ(rows[0].value_or_empty(7), "");
  EXPECT_EQ(rows[3].size(), 0u);
}

TEST(RowStore, AppendAllMovesIntoAnEmptyStoreAndCopiesAfterRows) {
  std::string_view a[] = {"a", "b"};
  std::string_view c[] = {"c"};
  row_store first, second, target;
  first.append(a);
  first.append(c);
  second.append(c);
  second.append(a);
  target.append_all(std::move(first));
  EXPECT_EQ(dump(target), "a|b\nc\n");
  target.append_all(std::move(second));
  EXPECT_EQ(dump(target), "a|b\nc\nc\na|b\n");
  // append_all leaves the stores it took empty, which is what is tested here.
  EXPECT_EQ(first.size(), 0u);   // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(second.size(), 0u);  // NOLINT(bugprone-use-after-move)
  target.release();
  EXPECT_EQ(target.size(), 0u);
  target.append(c);
  EXPECT_EQ(dump(target), "c\n");
}

TEST(OffsetList, WidensAtTheFirstOffsetOverFourBytes) {
  const std::uint64_t big = std::uint64_t{1} << 32;
  offset_list offsets;
  std::vector<std::uint64_t> expected = {0, 7, UINT32_MAX, big, big + 5, 9};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    offsets.push_back(expected[i]);
    // Offsets 0, 7 and 4294967295 fit in four bytes; index 3 holds 4294967296 and widens the list,
    // which then stays wide even for the final 9.
    EXPECT_EQ(offsets.is_wide(), i >= 3) << i;
  }
  ASSERT_EQ(offsets.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(offsets[i], expected[i]) << i;
  EXPECT_EQ(offsets.wide_data()[3], big);
  EXPECT_EQ(offsets.narrow_data(), nullptr);
}

}  // namespace
}  // namespace relcalc
