// Tables written as JSON: one document {"tables": [{"name": ..., "columns":
// [...], "rows": [[...], ...]}, ...]}, or JSON lines, one object {"table":
// ..., COLUMN: value, ...} per row. This file's external interface is just
// json_writer.
#ifndef RELCALC_JSON_WRITER_H_
#define RELCALC_JSON_WRITER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "export_request.h"
#include "exported_row.h"
#include "output_buffer.h"

namespace relcalc {

// Writes one document of tables to an output buffer, a row at a time. A
// value is null when it is empty and not quoted, a number when it is not
// quoted and is_json_integer accepts it, and a string otherwise. The
// document has a table and a row per line. Invariant: keys_ holds, for JSON
// lines, the current table's `"table": NAME` and each column's `, "COLUMN": `.
class json_writer {
 public:
  // Writes to `out` as `style` says; both must outlive the writer. Every
  // text written must be well-formed UTF-8.
  // REQUIRES: style.format is export_format::json or export_format::jsonl.
  json_writer(output_buffer& out, const export_style& style);

  // Starts the document.
  void begin_document();
  // Starts a table.
  void begin_table(std::string_view name, const std::vector<std::string>& columns);
  // Starts a row read from a line of `line_bytes` bytes, of `width` values.
  void begin_row(std::size_t line_bytes, std::size_t width);
  // Writes the row's value of column `column` (from 0), in column order.
  void write_value(const exported_value& value, std::size_t column);
  // Ends the row.
  void end_row();
  // Ends the current table.
  void end_table();
  // Ends the document.
  void end_document();

 private:
  void write_scalar(const exported_value& value);

  output_buffer& out_;
  const export_style& style_;
  const bool lines_;
  std::size_t tables_ = 0;
  std::size_t rows_ = 0;  // of the current table
  std::vector<std::string> keys_;
};

}  // namespace relcalc

#endif  // RELCALC_JSON_WRITER_H_
