#include "table.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace relcalc {
namespace {

// A header as name|col|col|..., each column in brackets so empty ones show.
std::string dump_header(const table& t) {
  std::string s = t.name;
  for (const rec_desc& c : t.columns) s += "|[" + c.name + "]";
  return s;
}

TEST(GetTableHeader, ReadsNameAndColumns) {
  struct {
    const char* line;
    const char* dump;
  } cases[] = {
      {"par(X, Y)", "par|[X]|[Y]"},
      {"par(X,Y)  and words", "par|[X]|[Y]"},
      {"p()", "p"},
      {"p(,a)", "p|[]|[a]"},
      {"p( ,a)", "p|[]|[a]"},
      {"p( )", "p|[]"},
      {"p(a, ,b)", "p|[a]|[b]"},
      {" q(X)", " q|[X]"},
      {"q('a b',X)", "q|['a]|[b']|[X]"},
      {"noparens", "noparens"},
      {"p(X,Y", "p|[X]|[Y]"},
      {"p(a(b))", "p|[a(b)]"},
      {"", ""},
      {")", ""},
  };
  for (const auto& c : cases) {
    table t = get_table_header(c.line);
    EXPECT_EQ(dump_header(t), c.dump) << c.line;
    EXPECT_TRUE(t.is_base);
    EXPECT_EQ(t.rows.size(), 0u);
  }
}

TEST(WriteTable, WritesHeaderAndRowsWithoutSpaces) {
  table t = get_table_header("t(A, B)");
  std::string_view first[] = {"1", "'x'"};
  std::string_view second[] = {"2", ""};
  t.rows.append(first);
  t.rows.append(second);
  t.rows.end_row();
  std::string text;
  output_buffer out(&text);
  write_table(t, out);
  out.flush();
  EXPECT_EQ(text, "\nt(A,B)\n1,'x'\n2,\n\n");
}

TEST(ReadNumber, ReadsLikeAtoiAndSaturates) {
  struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"40", 40},
      {"07", 7},
      {" \t\n42x", 42},
      {"+5", 5},
      {"-12", -12},
      {"'50'", 0},
      {"", 0},
      {"-", 0},
      {"abc", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"99999999999999999999999", INT_MAX},
      {"- 5", 0},
      {"=5", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(read_number(c.text), c.value) << c.text;
}

TEST(RowStore, KeepsValuesAndReordersRows) {
  row_store rows;
  std::string_view a[] = {"a", "", "bc"};
  std::string_view b[] = {"d"};
  rows.append(a);
  rows.append(b);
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
