#include "ordering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "input.h"
#include "literal_model.h"

namespace relcalc {
namespace {

// Rows written one per line, values split as a row line is.
row_store rows_of(std::string_view lines) {
  row_store rows;
  while (!lines.empty()) {
    std::size_t nl = lines.find('\n');
    split_row(lines.substr(0, nl), rows);
    lines.remove_prefix(nl == std::string_view::npos ? lines.size() : nl + 1);
  }
  return rows;
}

TEST(Reccmp, ComparesEveryColumnByTheFirstRowsKind) {
  struct {
    const char* a;
    const char* b;
    bool less_or_equal;
  } cases[] = {
      {"1,'y'", "2,'x'", false}, {"1,'w'", "2,'x'", true}, {"9", "10", true},
      {"'9'", "'10'", false},    {"07", "7", true},        {"7", "07", true},
      {"5", "'a'", false},       {"0", "'a'", true},       {"'a'", "&", false},
      {"abc", "0", true},        {"'a'", "'a'", true},     {"'ab'", "'a'", false},
  };
  for (const auto& c : cases) {
    row_store rows = rows_of(std::string(c.a) + "\n" + c.b);
    EXPECT_EQ(reccmp(rows[0], rows[1]), c.less_or_equal) << c.a << " <= " << c.b;
  }
}

// Rows after ordering, one per line.
std::string ordered(const char* lines) {
  row_store rows = rows_of(lines);
  std::string s;
  for (std::size_t r : exchange_order(rows)) {
    for (std::size_t k = 0; k < rows[r].size(); ++k) {
      if (k > 0) s += ',';
      s += rows[r][k];
    }
    s += '\n';
  }
  return s;
}

TEST(OrderRows, FollowsTheExchangeOrdering) {
  struct {
    const char* rows;
    const char* ordered;
  } cases[] = {
      {"2,'x'\n1,'y'", "2,'x'\n1,'y'\n"},
      {"2,'x'\n1,'w'", "1,'w'\n2,'x'\n"},
      {"10\n9", "9\n10\n"},
      {"'10'\n'9'", "'10'\n'9'\n"},
      {"07\n7", "7\n07\n"},
      {"07\n7\n1", "1\n7\n07\n"},
      {"3\n1\n2", "1\n2\n3\n"},
      {"1,'b'\n2,'a'\n0,'c'", "1,'b'\n2,'a'\n0,'c'\n"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ordered(c.rows), c.ordered) << c.rows;
}

// Every table of up to `max_rows` rows of `width` values drawn from
// `alphabet`: the program's ordering and the literal model's must leave the
// same bytes at every position. The alphabets hold quoted and unquoted values,
// equal numbers in two spellings (7, 07) and texts that equal a number's
// bytes, so that both the chain sort and the simulation run, and tables of
// copies, of equal rows and of incomparable rows all occur. The exchanges
// counted must be those the literal exchanges make, also for a chain, whose
// exchanges the program counts without making them.
struct small_world {
  std::size_t width;
  std::size_t max_rows;
  std::vector<std::string_view> alphabet;
};

// The rows of `store` in the order the program leaves them; `how` receives
// what the ordering did.
std::vector<literal_model::row> ordered_rows(const row_store& store,
                                             const std::vector<literal_model::row>& rows,
                                             ordering_stats& how) {
  std::vector<literal_model::row> actual;
  for (std::size_t r : exchange_order(store, default_search_kernel(), 1, &how))
    actual.push_back(rows[r]);
  return actual;
}

// Returns the number of tables compared; `in_order` counts those whose rows
// were found in order.
std::size_t check_every_table(const small_world& world, std::size_t& in_order) {
  const std::size_t m = world.alphabet.size();
  std::size_t tables = 0;
  for (std::size_t n = 0; n <= world.max_rows; ++n) {
    std::vector<std::size_t> digit(n * world.width, 0);
    for (bool more = true; more; ++tables) {
      std::vector<literal_model::row> rows(n);
      row_store store;
      for (std::size_t r = 0; r < n; ++r) {
        for (std::size_t k = 0; k < world.width; ++k) {
          rows[r].emplace_back(world.alphabet[digit[r * world.width + k]]);
          store.add_value(rows[r].back());
        }
        store.end_row();
      }
      std::vector<literal_model::row> expected = rows;
      const std::uint64_t moved = literal_model::order_rows(expected);
      ordering_stats stats;
      if (ordered_rows(store, rows, stats) != expected) {
        ADD_FAILURE() << "table " << tables << " of " << n << " rows differs";
        return tables;
      }
      in_order += stats.method == ordering_method::in_order ? 1 : 0;
      if (stats.exchanges != moved) {
        ADD_FAILURE() << "table " << tables << " of " << n << " rows: " << stats.exchanges
                      << " exchanges counted, " << moved << " made, method "
                      << static_cast<int>(stats.method);
        return tables;
      }
      more = false;
      for (std::size_t& d : digit) {
        if (++d < m) {
          more = true;
          break;
        }
        d = 0;
      }
    }
  }
  return tables;
}

TEST(ExchangeOrder, AgreesWithTheLiteralModelOnEverySmallTable) {
  const small_world worlds[] = {
      {1, 5, {"1", "7", "07", "'7'", "'07'", "abc"}},
      {2, 4, {"1", "7", "07", "'7'"}},
      {2, 5, {"7", "07", "'7'"}},
      {3, 3, {"1", "07", "'7'"}},
      {3, 4, {"7", "'7'"}},
      // Texts around the sixteen bytes that text ranks sort on before
      // comparing whole values: equal there and differing after, one a
      // prefix of another across that boundary, and a zero byte that a
      // shorter value's missing bytes must not be taken for.
      {1,
       5,
       {"'abcdefghijklmnop'", "'abcdefghijklmnoq'", "'abcdefghijklmno",
        std::string_view("'ab\0", 4), "'ab'", "'ab"}},
      {2, 3, {"'abcdefghijklmnop'", "'abcdefghijklmnoq'", "'abcdefghijklmno", "1"}},
      // Columns of one kind, where many tables stand in order: equal
      // numbers in two spellings, and equal texts, make runs of rows equal
      // in every key, identical or not.
      {3, 4, {"1", "01", "2"}},
      {2, 5, {"'7'", "'07'", "'a'"}},
  };
  std::size_t in_order = 0;
  for (const small_world& world : worlds) check_every_table(world, in_order);
  EXPECT_GT(in_order, 0u);
}

// Odometer enumerations, each column of the product running over the values
// of one list in the list's order, the last list's changing fastest, agree
// with the literal model, with the columns as listed and reversed (as a rule
// that enumerates t(A), t(B), t(C) into c(C,B,A) appends them). Where every
// list ascends by its keys, and only the last one repeats a key (1 and 01, a
// text twice), the rows are found in order, the repeats making runs of rows
// equal in every key; where a list descends, an earlier list repeats a key
// (the later columns then start again from their least), or a column mixes
// kinds, they are ordered the other ways.
TEST(ExchangeOrder, AgreesWithTheLiteralModelOnRowsInOrder) {
  struct {
    std::vector<std::vector<std::string_view>> lists;
    bool in_order;
  } cases[] = {
      {{{"1", "2", "3"}, {"1", "2", "3"}, {"1", "2", "3"}}, true},
      {{{"1", "2", "3"}, {"-1", "0", "abc", "5", "05"}}, true},
      {{{"'a'", "'b'"}, {"3"}, {"'x'", "'y'", "'y'"}}, true},
      {{{"2", "02", "2"}}, true},
      {{{"'b'"}, {"2", "02", "2"}}, true},
      {{{"1", "01", "2"}, {"1", "2"}}, false},
      {{{"1", "2"}, {"2", "1"}, {"1", "2"}}, false},
      {{{"1", "'1'"}, {"1", "2"}}, false},
      {{{"1", "2", "3"}, {"'a'", "7"}}, false},
  };
  for (const auto& c : cases)
    for (bool reversed : {false, true}) {
      std::vector<literal_model::row> rows(1);
      for (const auto& list : c.lists) {
        std::vector<literal_model::row> longer;
        for (const literal_model::row& row : rows)
          for (std::string_view value : list) {
            longer.push_back(row);
            longer.back().emplace_back(value);
          }
        rows = std::move(longer);
      }
      if (reversed)
        for (literal_model::row& row : rows) std::reverse(row.begin(), row.end());
      row_store store;
      for (const literal_model::row& row : rows) {
        for (const std::string& value : row) store.add_value(value);
        store.end_row();
      }
      std::vector<literal_model::row> expected = rows;
      literal_model::order_rows(expected);
      ordering_stats how;
      EXPECT_EQ(ordered_rows(store, rows, how), expected) << rows.size() << " rows";
      EXPECT_EQ(how.method == ordering_method::in_order, c.in_order) << rows.size() << " rows";
    }
}

}  // namespace
}  // namespace relcalc
