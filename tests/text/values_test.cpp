#include "values.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace relcalc {
namespace {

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

}  // namespace
}  // namespace relcalc
