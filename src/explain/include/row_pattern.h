// The row that --explain asks about, as written on the command line:
// table(value,value,...). This file's external interface is row_pattern,
// read_row_pattern and row_text.
#ifndef RELCALC_ROW_PATTERN_H_
#define RELCALC_ROW_PATTERN_H_

#include <string>
#include <string_view>
#include <vector>

#include "row_view.h"

namespace relcalc {

// A row asked about: a table's name and the first values of the rows meant.
// Invariant: `text` is what was written; a row matches when it begins with
// `values`, compared as exact strings.
struct row_pattern {
  std::string text;
  std::string table;
  std::vector<std::string> values;

  // True when `row` begins with the pattern's values.
  bool matches(const row_view& row) const;
};

// Reads `text`, table(...): the name before the first "(", and the values
// between it and the last ")" split as a table row is split. False when the
// text has no "(", no ")" after it, or no name.
bool read_row_pattern(std::string_view text, row_pattern& pattern);

// A row as the explanations show it: table(value,value,...).
std::string row_text(std::string_view table, const row_view& row);

}  // namespace relcalc

#endif  // RELCALC_ROW_PATTERN_H_
