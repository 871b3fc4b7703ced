// The text form of a table: the header-line reader, and the writer of one
// table and of every derived table after the echo. This file's external
// interface is get_table_header, write_table and write_results.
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

// Orders and writes every derived table of `store`, in store order, and gives
// back each one's rows once it is written. Large tables are ordered on up to
// `threads` threads. REQUIRES: threads >= 1.
void write_results(table_store& store, output_buffer& out, unsigned threads = 1);

}  // namespace relcalc

#endif  // RELCALC_TABLE_TEXT_H_
