// Reading the row that --explain asks about, and showing a row. This file's
// external interface is read_row_pattern, row_pattern::matches and row_text
// (row_pattern.h).
#include "row_pattern.h"

#include "input.h"

namespace relcalc {

bool row_pattern::matches(const row_view& row) const {
  if (row.size() < values.size()) return false;
  for (std::size_t k = 0; k < values.size(); ++k)
    if (row[k] != values[k]) return false;
  return true;
}

bool read_row_pattern(std::string_view text, row_pattern& pattern) {
  const std::size_t open = text.find('(');
  const std::size_t close = text.rfind(')');
  if (open == std::string_view::npos || open == 0 || close == std::string_view::npos ||
      close < open)
    return false;
  pattern.text = std::string(text);
  pattern.table = std::string(text.substr(0, open));
  pattern.values.clear();
  for_each_row_value(text.substr(open + 1, close - open - 1),
                     [&](std::string_view value) { pattern.values.emplace_back(value); });
  return true;
}

std::string row_text(std::string_view table, const row_view& row) {
  std::string text(table);
  text += '(';
  for (std::size_t k = 0; k < row.size(); ++k) {
    if (k > 0) text += ',';
    text += row[k];
  }
  text += ')';
  return text;
}

}  // namespace relcalc
