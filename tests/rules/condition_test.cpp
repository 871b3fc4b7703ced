/*
 * Checks how a condition's text is cut at its operator, then whether the resulting condition holds
 * for a value, so the second test relies on the split working.
 */
#include "condition.h"

#include <gtest/gtest.h>

#include <string>

namespace relcalc {
namespace {

// A split condition as left, operator, right.
std::string dump_condition(std::string_view item) {
  condition c;
  if (!split_condition(item, c)) return "none";
  return "[" + c.left + "]" + c.op + "[" + c.right + "]";
}

// Where the right side is an uppercase name, the sides come back swapped and < or > mirrored: 40<A
// becomes A>40.
TEST(SplitCondition, PrefersLessThenGreaterThenEqual) {
  struct {
    const char* item;
    const char* dump;
  } cases[] = {
      {"A>40", "[A]>[40]"}, {"40<A", "[A]>[40]"},       {"X>=5", "[X]>[=5]"},
      {"X<=5", "[X]<[=5]"}, {"a=b>c<d", "[a=b>c]<[d]"}, {"X=Y", "[Y]=[X]"},
      {"X>Y", "[Y]<[X]"},   {"A >40", "[A ]>[40]"},     {"A> 40", "[A]>[ 40]"},
      {"A=", "[A]=[]"},     {"=B", "[B]=[]"},           {"nothing", "none"},
      {"", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(dump_condition(c.item), c.dump) << c.item;
}

// X>=5 splits into > and the constant =5, which counts as the number 0, so 1 passes and 0 fails. A
// constant beyond the 32-bit maximum must not wrap negative, or 2147483647 would exceed it.
TEST(ConditionHolds, ChoosesTheComparisonByTheConstant) {
  struct {
    const char* item;
    const char* value;
    bool holds;
  } cases[] = {
      {"X=7", "7", true},       {"X=7", "07", false},
      {"X='x'", "x", false},    {"X>40", "70", true},
      {"X>40", "'50'", false},  {"X>40", "40", false},
      {"X<'c'", "'bob'", true}, {"X<'c'", "'cid'", false},
      {"X>'c'", "'cid'", true}, {"X>=5", "1", true},
      {"X>=5", "0", false},     {"X<=5", "-1", true},
      {"X> 40", "41", true},    {"X< 'c'", "'bob'", false},
      {"X<'b'", "\xff", false}, {"X>2147483648", "2147483647", false},
  };
  for (const auto& c : cases) {
    condition cond;
    ASSERT_TRUE(split_condition(c.item, cond));
    EXPECT_EQ(condition_holds(cond, c.value), c.holds) << c.item << " on " << c.value;
  }
}

}  // namespace
}  // namespace relcalc
