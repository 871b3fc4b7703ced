// A row line of relcalc's text form read back into the values it was written
// from, or what keeps it from being read back unambiguously. This file's
// external interface is exported_value, row_fault, row_reading,
// visit_exported_row, read_exported_row, describe_row_fault and
// is_json_integer.
#ifndef RELCALC_EXPORTED_ROW_H_
#define RELCALC_EXPORTED_ROW_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "input.h"

namespace relcalc {

// One value as it leaves the text form. An empty value that is not quoted
// is no value at all (null in JSON); '' is the empty text.
struct exported_value {
  std::string_view text;  // without the quotes of quoted text
  bool quoted = false;    // quoted text: always a string
};

// Why a row line cannot be read back as the row it was written from.
enum class row_fault {
  none,
  too_wide,          // more values than the header has columns
  too_short,         // two or more values fewer (one fewer is a lost empty value)
  unclosed_quote,    // a quoted value runs to the end of the line without its quote
  text_after_quote,  // a byte other than a comma follows a closing quote
};

// The outcome of reading one row line. Invariant: column is set (from 1)
// exactly for the two quote faults.
struct row_reading {
  row_fault fault = row_fault::none;
  std::size_t values = 0;  // the values the line holds
  std::size_t column = 0;  // the value a quote fault is in
};

// Splits `line` the way relcalc splits a row, and calls `visit(value,
// column)` with each of its first `width` values in order, and with an empty
// value for the last column of a row one value short, as a written row whose
// last value was empty reads. Without a fault, `visit` is called `width`
// times.
template <typename Visit>
row_reading visit_exported_row(std::string_view line, std::size_t width, Visit&& visit) {
  row_reading reading;
  const char* const begin = line.data();
  for_each_row_value(line, [&](std::string_view value) {
    const std::size_t column = reading.values++;
    if (value.empty() || value[0] != '\'') {
      if (column < width) visit(exported_value{value, false}, column);
      return;
    }
    // relcalc's reading keeps a quote-less end of line in the value and
    // drops the byte after a closing quote; neither is what a writer wrote.
    const std::size_t after = static_cast<std::size_t>(value.data() + value.size() - begin);
    if (reading.fault == row_fault::none) {
      if (value.size() < 2 || value.back() != '\'')
        reading.fault = row_fault::unclosed_quote;
      else if (after < line.size() && line[after] != ',')
        reading.fault = row_fault::text_after_quote;
      if (reading.fault != row_fault::none) reading.column = column + 1;
    }
    if (column < width)
      visit(exported_value{value.substr(1, value.size() >= 2 ? value.size() - 2 : 0), true},
            column);
  });
  if (reading.fault != row_fault::none) return reading;
  if (reading.values + 1 == width) visit(exported_value{}, reading.values);
  if (reading.values > width) reading.fault = row_fault::too_wide;
  if (reading.values + 1 < width) reading.fault = row_fault::too_short;
  return reading;
}

// visit_exported_row with the values gathered in `values`.
row_reading read_exported_row(std::string_view line, std::size_t width,
                              std::vector<exported_value>& values);

// The message for a fault of a row in a table of `width` columns, such as
// "a row of 3 values where the header has 2 columns".
// REQUIRES: reading.fault != row_fault::none.
std::string describe_row_fault(const row_reading& reading, std::size_t width);

// True when `text` is written as a JSON number: it matches
// -?(0|[1-9][0-9]*) and lies within the 32-bit signed range.
bool is_json_integer(std::string_view text);

}  // namespace relcalc

#endif  // RELCALC_EXPORTED_ROW_H_
