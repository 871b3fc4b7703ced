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
// the number of tables begun.
class delimited_writer {
 public:
  // Writes to `out` as `style` says; both must outlive the writer.
  // REQUIRES: style.format is export_format::csv or export_format::tsv.
  delimited_writer(output_buffer& out, const export_style& style);

  // Starts the document (CSV and TSV have no framing).
  void begin_document() {}
  // Starts a table: an empty line after the table before, then the header.
  void begin_table(std::string_view name, const std::vector<std::string>& columns);
  // Writes one row. REQUIRES: as many values as the table has columns.
  void write_row(const std::vector<exported_value>& values);
  // Ends the current table.
  void end_table() {}
  // Ends the document.
  void end_document() {}

 private:
  void write_field(std::string_view text, bool alone);
  void write_text(std::string_view text);

  output_buffer& out_;
  const export_style& style_;
  const bool csv_;
  const char* line_end_;
  std::size_t tables_ = 0;
};

}  // namespace relcalc

#endif  // RELCALC_DELIMITED_WRITER_H_
