// Reading the input file: the rule section, the table blocks, and the echo of
// both that begins the output. This file's external interface is read_rules,
// read_tables and split_row.
#ifndef RELCALC_INPUT_H_
#define RELCALC_INPUT_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "line_reader.h"
#include "output_buffer.h"
#include "table.h"

namespace relcalc {

// The rule lines, as read, in file order.
using rule_list = std::vector<std::string>;

// Reads the rule section (its lines up to the one that ends it, which is
// consumed: input_layout.h) and echoes its lines.
rule_list read_rules(line_reader& in, output_buffer& out);

// Reads and echoes the table blocks that follow the rule section, appending
// each table to `store` and registering its name. A table whose name
// `keep_rows` rejects is stored without its rows, since nothing reads them.
// When `header_lines` is given, it receives each table's header line number,
// in store order; a table's row r then stands on the line after it plus r.
void read_tables(line_reader& in, output_buffer& out,
                 const std::function<bool(std::string_view)>& keep_rows, table_store& store,
                 name_index& index, std::vector<std::size_t>* header_lines = nullptr);

// Calls `visit` with each value of a row line, in order, as a view into the
// line: a value that begins with a quote runs to the next quote (or the end of
// the line) and keeps both quotes, any other to the next comma. The byte after
// each value is stepped over: the separating comma, or whatever follows a
// closing quote.
template <typename Visit>
void for_each_row_value(std::string_view line, Visit&& visit) {
  std::size_t i = 0;
  while (i < line.size()) {
    std::size_t start = i;
    if (line[i] == '\'') {
      std::size_t close = line.find('\'', i + 1);
      i = close == std::string_view::npos ? line.size() : close + 1;
    } else {
      i = line.find(',', i);
      if (i == std::string_view::npos) i = line.size();
    }
    visit(line.substr(start, i - start));
    ++i;
  }
}

// Splits a row line into its values (for_each_row_value) as one new row.
void split_row(std::string_view line, row_store& rows);

}  // namespace relcalc

#endif  // RELCALC_INPUT_H_
