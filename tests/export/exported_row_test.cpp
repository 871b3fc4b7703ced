/*
 * Checks how read_exported_row splits a line into values for a header of a given width, which
 * lines it refuses and with what message, and which texts is_json_integer accepts. The row tests
 * go through read, which turns either outcome into one string.
 */
#include "exported_row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace relcalc {
namespace {

// The values read back, each in brackets, a quoted one marked with q; or the
// fault's message.
std::string read(std::string_view line, std::size_t width) {
  std::vector<exported_value> values;
  row_reading reading = read_exported_row(line, width, values);
  if (reading.fault != row_fault::none) return describe_row_fault(reading, width);
  std::string s;
  for (const exported_value& v : values) s += (v.quoted ? "q[" : "[") + std::string(v.text) + "]";
  return s;
}

// A quote counts only where it opens a value: the space before 'c' leaves that value unquoted with
// its apostrophes kept, and so does the letter before the one in a'b.
TEST(ReadExportedRow, GivesBackTheValuesOfEachRowForm) {
  struct {
    const char* line;
    std::size_t width;
    const char* read;
  } cases[] = {
      {"'ann',70", 2, "q[ann][70]"},
      {"'',", 2, "q[][]"},  // the empty text, then the empty
                            // value a trailing comma lost
      {"'a,b', 'c'", 2, "q[a,b][ 'c']"},
      {"1,,2", 3, "[1][][2]"},
      {"x", 2, "[x][]"},
      {"'it’s'", 1, "q[it’s]"},
      {"a'b", 1, "[a'b]"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.line, c.width), c.read) << c.line;
}

// One missing value is filled in as empty, as for x at width 2 above, but 1 at width 3 lacks two
// and is refused. A doubled apostrophe is no escape: 'a''b' ends at its second quote and the rest
// counts as stray text.
TEST(ReadExportedRow, RefusesWhatCannotBeReadBack) {
  struct {
    const char* line;
    std::size_t width;
    const char* message;
  } cases[] = {
      {"1,2,3", 2, "a row of 3 values where the header has 2 columns"},
      {"1", 3, "a row of 1 value where the header has 3 columns"},
      {"1,'open", 2, "value 2 opens a quote that the line does not close"},
      {"'", 1, "value 1 opens a quote that the line does not close"},
      {"'a'x,c", 3, "value 1 is followed by text after its closing quote, which relcalc drops"},
      {"'a''b'", 2, "value 1 is followed by text after its closing quote, which relcalc drops"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.line, c.width), c.message) << c.line;
}

TEST(IsJsonInteger, AcceptsPlainIntegersWithin32Bits) {
  for (const char* yes : {"0", "-0", "7", "-2147483648", "2147483647", "1000000000"})
    EXPECT_TRUE(is_json_integer(yes)) << yes;
  // 1000000000 passes and 2147483648 fails though both have ten digits, so length alone cannot
  // decide.
  for (const char* no : {"", "-", "07", "+7", " 7", "7 ", "2147483648", "-2147483649",
                         "10000000000", "1e3", "1.5", "'7'"})
    EXPECT_FALSE(is_json_integer(no)) << no;
}

}  // namespace
}  // namespace relcalc
