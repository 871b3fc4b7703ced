#include "program_messages.h"

#include <gtest/gtest.h>

namespace relcalc {
namespace {

// File names in messages stand as they are where a shell would read them so,
// and are quoted as coreutils quote them otherwise.
TEST(ShownPath, QuotesNamesAShellWouldMisread) {
  struct {
    const char* path;
    const char* shown;
  } cases[] = {
      {"in.txt", "in.txt"},
      {"d/-x_1,2:3@4%5+6", "d/-x_1,2:3@4%5+6"},
      {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
      {"", "''"},
      {"my file", "'my file'"},
      {"a*b", "'a*b'"},
      {"~x", "'~x'"},
      {"x~#", "x~#"},
      {"it's", "\"it's\""},
      {"it's $HOME", "'it'\\''s $HOME'"},
      {"a\tb", "'a'$'\\t''b'"},
      {"a\rb\x01", "'a'$'\\r''b'$'\\001'''"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown_path(c.path), c.shown) << c.path;
  EXPECT_EQ(shown_input("-"), "standard input");
  EXPECT_EQ(shown_output("my out"), "'my out'");
}

}  // namespace
}  // namespace relcalc
