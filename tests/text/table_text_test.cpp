#include "table_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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
  const std::size_t order[] = {2, 0, 1};
  std::string text;
  output_buffer out(&text);
  write_table(t, order, out);
  out.flush();
  EXPECT_EQ(text, "\nt(A,B)\n\n1,'x'\n2,\n");
}

}  // namespace
}  // namespace relcalc
