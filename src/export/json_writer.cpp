// Writing JSON and JSON lines. This file's external interface is just
// json_writer (json_writer.h).
#include "json_writer.h"

#include <cassert>

#include "json_text.h"

namespace relcalc {

// Turns nested begin, value and end calls into JSON text: one document, or one object per row when
// lines_ is set. Separators depend on call order, since tables_ and rows_ tell whether a comma is
// due before the next item. For JSON lines the document and table calls write nothing to out_;
// begin_table fills keys_, which begin_row and write_value then read.
json_writer::json_writer(output_buffer& out, const export_style& style)
    : out_(out), style_(style), lines_(style.format == export_format::jsonl) {
  assert(style.format == export_format::json || style.format == export_format::jsonl);
}

void json_writer::begin_document() {
  if (!lines_) out_.write("{\"tables\": [");
}

void json_writer::begin_table(std::string_view name, const std::vector<std::string>& columns) {
  rows_ = 0;
  if (lines_) {
    // Each row repeats the table's name and the column names: they are
    // written out once here.
    keys_.clear();
    // keys writes into prefix, so it is flushed before prefix is copied, and prefix is cleared
    // before the next column.
    std::string prefix;
    output_buffer keys(&prefix);
    keys.write("{\"table\": ");
    write_json_string(keys, name, false);
    keys.flush();
    keys_.push_back(prefix);
    for (const std::string& column : columns) {
      prefix.clear();
      keys.write(", ");
      write_json_string(keys, column, false);
      keys.write(": ");
      keys.flush();
      keys_.push_back(prefix);
    }
    return;
  }
  out_.write(tables_++ > 0 ? ",\n  {\"name\": " : "\n  {\"name\": ");
  write_json_string(out_, name, false);
  out_.write(", \"columns\": [");
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c > 0) out_.write(", ");
    write_json_string(out_, columns[c], false);
  }
  out_.write("], \"rows\": [");
}

void json_writer::begin_row(std::size_t, std::size_t) {
  if (lines_)
    out_.write(keys_[0]);
  else
    out_.write(rows_++ > 0 ? ",\n    [" : "\n    [");
}

void json_writer::write_value(const exported_value& value, std::size_t column) {
  if (lines_) {
    assert(column + 1 < keys_.size());
    // Entry 0 is the table's part, so column 0 takes keys_[1], which brings its own leading comma.
    out_.write(keys_[column + 1]);
  } else if (column > 0) {
    out_.write(", ");
  }
  write_scalar(value);
}

void json_writer::end_row() {
  if (lines_)
    out_.write("}\n");
  else
    out_.put(']');
}

void json_writer::end_table() {
  if (!lines_) out_.write(rows_ > 0 ? "\n  ]}" : "]}");
}

void json_writer::end_document() {
  if (!lines_) out_.write(tables_ > 0 ? "\n]}\n" : "]}\n");
}

void json_writer::write_scalar(const exported_value& value) {
  // Unquoted 12 goes out bare, but unquoted 012 becomes "012" for its leading zero, and quoted ''
  // becomes "", not null.
  if (!value.quoted && value.text.empty())
    out_.write("null");
  else if (!value.quoted && is_json_integer(value.text))
    out_.write(value.text);
  else
    write_json_string(out_, value.text, style_.restore_apostrophes);
}

}  // namespace relcalc
