// Reading a header line, and writing a table in its text form. This file's
// external interface is split_header, get_table_header and write_table
// (table_text.h).
#include "table_text.h"

#include <cassert>

namespace relcalc {

// Works on views into `line`, so the parts are valid only as long as its bytes are.
header_text split_header(std::string_view line) {
  header_text parts;
  std::size_t close = line.rfind(')');
  parts.has_close = close != std::string_view::npos;
  // Cutting here first keeps a "(" after the last ")" from being taken as the opening one.
  if (parts.has_close) line = line.substr(0, close);
  std::size_t open = line.find('(');
  // Without "(", `open` is npos and substr takes all that is left: "q)" gives the name "q".
  parts.name = line.substr(0, open);
  parts.has_open = open != std::string_view::npos;
  if (!parts.has_open) return parts;
  std::size_t i = open + 1;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != ',') ++i;
    parts.columns.push_back(line.substr(start, i - start));
    while (i < line.size() && (line[i] == ' ' || line[i] == ',')) ++i;
  }
  return parts;
}

table get_table_header(std::string_view line) {
  header_text parts = split_header(line);
  table t;
  t.is_base = true;
  // The table gets its own copies, since the parts only point into `line`.
  t.name = std::string(parts.name);
  for (std::string_view column : parts.columns) t.columns.push_back({std::string(column)});
  return t;
}

void write_table(const table& t, std::span<const std::size_t> order, output_buffer& out) {
  // Compares only the counts; a repeated or out-of-range row number in `order` passes unnoticed.
  assert(order.size() == t.rows.size());
  out.put('\n');
  out.write(t.name);
  out.put('(');
  for (std::size_t c = 0; c < t.columns.size(); ++c) {
    if (c > 0) out.put(',');
    out.write(t.columns[c].name);
  }
  out.write(")\n");
  // Nothing here flushes `out`, so the last bytes can stay pending until the caller does.
  for (std::size_t r : order) {
    row_view row = t.rows[r];
    for (std::size_t k = 0; k < row.size(); ++k) {
      if (k > 0) out.put(',');
      out.write(row[k]);
    }
    out.put('\n');
  }
}

}  // namespace relcalc
