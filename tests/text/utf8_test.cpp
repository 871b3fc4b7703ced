#include "utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace relcalc {
namespace {

TEST(ValidUtf8Prefix, StopsBeforeTheFirstMalformedSequence) {
  struct {
    std::string text;
    std::size_t valid;
  } cases[] = {
      {"plain ascii, longer than eight bytes", 36},
      {"caf\xC3\xA9 \xE2\x80\x99 \xF0\x9F\x98\x80", 14},
      {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF, the last code point
      {"ab\xC0\xAF", 2},        // an overlong '/'
      {"\xE0\x9F\xBF", 0},      // an overlong three-byte form
      {"\xED\xA0\x80", 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0},  // above U+10FFFF
      {"abcdefgh\x80", 8},      // a lone continuation byte after a full word
      {"x\xE2\x80", 1},         // cut short by the end
      {"\xFF", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(valid_utf8_prefix(c.text), c.valid) << c.text;
}

}  // namespace
}  // namespace relcalc
