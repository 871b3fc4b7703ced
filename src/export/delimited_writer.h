// Tables written as CSV (RFC 4180) or TSV: a header line of column names,
// then a line per row, and an empty line between two tables. This file's
// external interface is just delimited_writer.
#ifndef RELCALC_DELIMITED_WRITER_H_
#define RELCALC_DELIMITED_WRITER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "export_request.h"
#include "exported_row.h"
#include "output_buffer.h"

namespace relcalc {

// Writes one document of tables to an output buffer. CSV quotes a field
// only where it must (a comma, a double quote or a line break in it, a
// byte-order mark at its start, or a lone empty field, which would be an
// empty line); TSV writes fields as they
// are, so the values must hold no tab or line break. Invariant: tables_ is
// the number of tables begun; within a row where no ’ is restored, row_end_
// points into row_, which has room for the rest of the row.
class delimited_writer {
 public:
  // Writes to `out` as `style` says; both must outlive the writer.
  // REQUIRES: style.format is export_format::csv or export_format::tsv.
  delimited_writer(output_buffer& out, const export_style& style);

  // Starts the document (CSV and TSV have no framing).
  void begin_document() {}
  // Starts a table: an empty line after the table before, then the header.
  void begin_table(std::string_view name, const std::vector<std::string>& columns);
  // Starts a row read from a line of `line_bytes` bytes, of `width` values.
  void begin_row(std::size_t line_bytes, std::size_t width);
  // Writes the row's value of column `column` (from 0), in column order.
  void write_value(const exported_value& value, std::size_t column);
  // Ends the row.
  void end_row();
  // Ends the current table.
  void end_table() {}
  // Ends the document.
  void end_document() {}

 private:
  void write_field(std::string_view text, bool alone);
  void write_text(std::string_view text);
  // Copies one field to `to`, quoted where CSV needs it, and returns the end
  // of what it wrote. REQUIRES: room for twice the text and two quotes.
  char* copy_field(std::string_view text, bool alone, char* to) const;

  output_buffer& out_;
  const export_style& style_;
  const bool csv_;
  const char* line_end_;
  std::size_t tables_ = 0;
  std::string row_;          // the line of the row being written
  char* row_end_ = nullptr;  // the end of what row_ holds so far
  bool alone_ = false;       // the row has one value
};

}  // namespace relcalc

#endif  // RELCALC_DELIMITED_WRITER_H_
