/*
 * Checks how a rule body is cut into items and how items are sorted, comparing each resulting list
 * as one joined string.
 */
#include "rule_syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace relcalc {
namespace {

// Joins items with "|" so that empty items and spaces show.
std::string dump_items(const std::vector<std::string_view>& items) {
  std::string s;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) s += '|';
    s += items[i];
  }
  return s;
}

// A comma splits only where the parentheses counted so far balance, quoted or not. In x),y,(z,w)
// the stray ) takes the count to -1, so only the comma after z splits.
TEST(SplitBody, SplitsAtCommasOutsideParentheses) {
  struct {
    const char* body;
    const char* dump;
  } cases[] = {
      {"par(X,Y)", "par(X,Y)"},
      {"person(N,A),A>40", "person(N,A)|A>40"},
      {"p(a,b),N='a,b'", "p(a,b)|N='a|b'"},
      {"a,", "a"},
      {",a", "|a"},
      {"a,,b", "a||b"},
      {"", ""},
      {"a, b", "a| b"},
      {"x),y,(z,w)", "x),y,(z|w)"},
      {"p((a,b),c),d", "p((a,b),c)|d"},
  };
  for (const auto& c : cases) EXPECT_EQ(dump_items(split_body(c.body)), c.dump) << c.body;
}

// \xff comes first because bytes compare as unsigned; as a signed -1 it would come last.
TEST(OrderItems, SortsDescendingByBytes) {
  std::vector<std::string_view> items = {"A>40",  "par(X,Z)", "par(Z,Y)",    " q(X)",
                                         "'a'<X", "7<X",      "person(N,A)", "\xff"};
  order_items(items);
  EXPECT_EQ(dump_items(items), "\xff|person(N,A)|par(Z,Y)|par(X,Z)|A>40|7<X|'a'<X| q(X)");
}

}  // namespace
}  // namespace relcalc
