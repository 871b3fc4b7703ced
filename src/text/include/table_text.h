// The text form of a table: the header-line reader and the writer of one
// table. This file's external interface is header_text, split_header,
// get_table_header and write_table.
#ifndef RELCALC_TABLE_TEXT_H_
#define RELCALC_TABLE_TEXT_H_

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "output_buffer.h"
#include "table.h"

namespace relcalc {

// A header line's parts, seen in place in the line: the name, and the column
// names in order. Invariant: no column name holds a space or a comma.
struct header_text {
  std::string_view name;
  std::vector<std::string_view> columns;
  bool has_open = false;   // the line holds a "(" (else it has no columns)
  bool has_close = false;  // the line holds a ")"
};

// Splits a header line, name(col, col, ...), into its parts. Whatever follows
// the last ")" is ignored; without "(" the whole line is the name.
header_text split_header(std::string_view line);

// Reads a header line, name(col, col, ...), into a base table without rows.
// Whatever follows the last ")" is ignored; without "(" the whole line is the
// name and there are no columns.
table get_table_header(std::string_view line);

// Writes `t` as an empty line, its header line and one line per row, the
// rows in the order `order` gives, which holds every row number once.
void write_table(const table& t, std::span<const std::size_t> order, output_buffer& out);

}  // namespace relcalc

#endif  // RELCALC_TABLE_TEXT_H_
