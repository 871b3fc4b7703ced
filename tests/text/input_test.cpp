#include "input.h"

#include <gtest/gtest.h>

#include <string>

#include "run.h"

namespace relcalc {
namespace {

// A row as its values in brackets, so that empty values and spaces show.
std::string dump_row(std::string_view line) {
  row_store rows;
  split_row(line, rows);
  std::string s;
  for (std::size_t k = 0; k < rows[0].size(); ++k) {
    s += '[';
    s += rows[0][k];
    s += ']';
  }
  return s;
}

TEST(SplitRow, SplitsAtCommasOutsideQuotes) {
  struct {
    const char* line;
    const char* dump;
  } cases[] = {
      {"'ann',70", "['ann'][70]"},
      {"1, 2", "[1][ 2]"},
      {"1,,2", "[1][][2]"},
      {"1,2,", "[1][2]"},
      {",", "[]"},
      {"'a,b',c", "['a,b'][c]"},
      {"'a'x,c", "['a'][][c]"},
      {"1, 'a,b'", "[1][ 'a][b']"},
      {"'open, no close", "['open, no close]"},
      {"''", "['']"},
      {"'a''b'", "['a'][b']"},
      {"   ", "[   ]"},
  };
  for (const auto& c : cases) EXPECT_EQ(dump_row(c.line), c.dump) << c.line;
}

// Inputs that the echo reproduces line for line at the start of the output.
TEST(Echo, ReproducesWellFormedInputs) {
  const char* cases[] = {
      ("anc(X,Y)<-par(X,Y)\n\npar(X,Y)\n'ann','bob'\n'bob','cid'\n\n"
       "person(name, age)\n'ann',70\n'bob',45\n"),
      "\npar(X,Y)\n'a','b'\n",
      "r1\n\nt(A)\n\n\nu(B)\n1\n",
      "r1\n\nt(A)\n1\n   \n2\n",
      "r1\n\nt(A)\n1\n\n\n",
      "",
  };
  for (std::string input : cases)
    EXPECT_EQ(run_on_text(input).substr(0, input.size()), input) << input;
}

TEST(Echo, RewritesSectionEndsAndLineEnds) {
  struct {
    const char* input;
    const char* output;
  } cases[] = {
      {"r1\n.\nt(A)\n1\n", "r1\n\nt(A)\n1\n"},
      {"r1\nx", "r1\n"},
      {"r1\nr2", "r1\nr2\n"},
      {"r1\n\n", "r1\n"},
      {"\n", ""},
      {"r1\n\nt(A)\n1\n\n", "r1\n\nt(A)\n1\n"},
      {"r1\r\n\r\nt(A)\r\n1\r\n", "r1\n\nt(A)\n1\n"},
      {"r1\n\nt(A)\n1\r", "r1\n\nt(A)\n1\r\n"},
      {"r1\n\nt(A)\n\r\r\n", "r1\n\nt(A)\n\r\n"},
      {"t(A)\n1\n", "t(A)\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(run_on_text(c.input), c.output) << c.input;
}

TEST(ReadTables, RegistersTheLaterOfTwoTablesWithOneName) {
  std::string input = "x\n\nt(A)\n1\n\nt(B)\n2\n";
  line_reader in(input);
  std::string text;
  output_buffer out(&text);
  read_rules(in, out);
  table_store store;
  name_index index;
  read_tables(
      in, out, [](std::string_view) { return true; }, store, index);
  ASSERT_EQ(store.size(), 2u);
  EXPECT_EQ(index.at("t"), 1u);
  EXPECT_EQ(store[0].rows[0][0], "1");
  EXPECT_EQ(store[1].columns[0].name, "B");
}

}  // namespace
}  // namespace relcalc
