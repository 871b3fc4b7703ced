// Reading a row line back into its values. This file's external interface is
// read_exported_row, describe_row_fault and is_json_integer
// (exported_row.h).
#include "exported_row.h"

#include <cassert>

#include "input.h"

namespace relcalc {

namespace {

std::string count_of(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

row_reading read_exported_row(std::string_view line, std::size_t width,
                              std::vector<exported_value>& values) {
  values.clear();
  row_reading reading;
  const char* const begin = line.data();
  for_each_row_value(line, [&](std::string_view value) {
    ++reading.values;
    if (value.empty() || value[0] != '\'') {
      values.push_back({value, false});
      return;
    }
    // relcalc's reading keeps a quote-less end of line in the value and drops
    // the byte after a closing quote; neither is what a writer wrote.
    std::size_t after = static_cast<std::size_t>(value.data() + value.size() - begin);
    if (reading.fault == row_fault::none) {
      if (value.size() < 2 || value.back() != '\'')
        reading = {row_fault::unclosed_quote, reading.values, reading.values};
      else if (after < line.size() && line[after] != ',')
        reading = {row_fault::text_after_quote, reading.values, reading.values};
    }
    values.push_back({value.substr(1, value.size() >= 2 ? value.size() - 2 : 0), true});
  });
  if (reading.fault != row_fault::none) {
    reading.values = values.size();
    return reading;
  }
  if (values.size() + 1 == width) values.push_back({});
  if (values.size() > width) reading.fault = row_fault::too_wide;
  if (values.size() < width) reading.fault = row_fault::too_short;
  return reading;
}

std::string describe_row_fault(const row_reading& reading, std::size_t width) {
  assert(reading.fault != row_fault::none);
  switch (reading.fault) {
    case row_fault::too_wide:
    case row_fault::too_short:
      return "a row of " + count_of(reading.values, "value", "values") + " where the header has " +
             count_of(width, "column", "columns");
    case row_fault::unclosed_quote:
      return "value " + std::to_string(reading.column) +
             " opens a quote that the line does not close";
    case row_fault::text_after_quote:
      return "value " + std::to_string(reading.column) +
             " is followed by text after its closing quote, which relcalc drops";
    case row_fault::none:
      break;
  }
  return "";
}

bool is_json_integer(std::string_view text) {
  bool negative = !text.empty() && text[0] == '-';
  std::string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || digits.size() > 10) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  if (digits[0] == '0') return digits.size() == 1;
  if (digits.size() < 10) return true;
  return digits <= (negative ? "2147483648" : "2147483647");
}

}  // namespace relcalc
