// Reading a row line back into its values. This file's external interface is
// read_exported_row, describe_row_fault and is_json_integer
// (exported_row.h).
#include "exported_row.h"

#include <cassert>

namespace relcalc {

namespace {

std::string count_of(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

row_reading read_exported_row(std::string_view line, std::size_t width,
                              std::vector<exported_value>& values) {
  values.clear();
  return visit_exported_row(line, width, [&values](const exported_value& value, std::size_t) {
    values.push_back(value);
  });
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
  // Reached only for row_fault::none, when asserts are compiled out.
  return "";
}

bool is_json_integer(std::string_view text) {
  bool negative = !text.empty() && text[0] == '-';
  std::string_view digits = text.substr(negative ? 1 : 0);
  // A lone "-" leaves no digits and is refused. The cap of ten also means no text is ever
  // converted, so none can overflow.
  if (digits.empty() || digits.size() > 10) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  // "0" and "-0" pass, but "007" does not and so keeps its zeros as a string.
  if (digits[0] == '0') return digits.size() == 1;
  if (digits.size() < 10) return true;
  // Both sides have ten digits here, so text order is number order: 2147483648 is refused,
  // -2147483648 accepted.
  return digits <= (negative ? "2147483648" : "2147483647");
}

}  // namespace relcalc
