// Writing JSON and JSON lines. This file's external interface is just
// json_writer (json_writer.h).
#include "json_writer.h"

#include <cassert>

namespace relcalc {

namespace {

constexpr std::string_view kRightQuote = "\xE2\x80\x99";  // ’, U+2019

// True when byte `c` cannot stand in a JSON string as it is, or may begin a
// ’ that is to be restored.
bool is_special(char c, bool restore) {
  // Where char is signed, bytes from 0x80 up are negative; without the cast they would count as
  // below 0x20 and be escaped, breaking UTF-8 text.
  return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\' || (restore && c == '\xE2');
}

// Writes `text` as a JSON string, escaped, with ’ made ' when `restore`.
void write_string(output_buffer& out, std::string_view text, bool restore) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.put('"');
  // `run` is where the bytes not yet written begin. Plain bytes are only passed over, then written
  // together when an escape or the end is reached.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (!is_special(c, restore)) continue;
    // Other characters also begin with this byte. Leaving `run` alone keeps them in the pending
    // stretch, to be copied unchanged.
    if (c == '\xE2' && text.substr(i, kRightQuote.size()) != kRightQuote) continue;
    out.write(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '"':
        out.write("\\\"");
        break;
      case '\\':
        out.write("\\\\");
        break;
      case '\n':
        out.write("\\n");
        break;
      case '\r':
        out.write("\\r");
        break;
      case '\t':
        out.write("\\t");
        break;
      case '\xE2':
        out.put('\'');
        run = i + kRightQuote.size();
        // The loop's own increment follows, so `i` stops one short: a ’ at index 4 sets `run` to 7
        // and `i` to 6, and reading resumes at 7.
        i = run - 1;
        break;
      default:
        out.write("\\u00");
        out.put(kHex[(static_cast<unsigned char>(c) >> 4) & 0xF]);
        out.put(kHex[static_cast<unsigned char>(c) & 0xF]);
    }
  }
  out.write(text.substr(run));
  out.put('"');
}

}  // namespace

json_writer::json_writer(output_buffer& out, const export_style& style)
    : out_(out), style_(style), lines_(style.format == export_format::jsonl) {
  assert(style.format == export_format::json || style.format == export_format::jsonl);
}

void json_writer::begin_document() {
  if (!lines_) out_.write("{\"tables\": [");
}

// Must precede the table's rows: it resets the row count that decides their commas, or builds the
// keys that begin_row and write_value copy.
void json_writer::begin_table(std::string_view name, const std::vector<std::string>& columns) {
  rows_ = 0;
  if (lines_) {
    // Each row repeats the table's name and the column names: they are
    // written out once here.
    keys_.clear();
    std::string prefix;
    output_buffer keys(&prefix);
    keys.write("{\"table\": ");
    write_string(keys, name, false);
    keys.flush();
    // The flush has to come before this copy, and the clear before the next key, so that each
    // entry holds just its own piece.
    keys_.push_back(prefix);
    for (const std::string& column : columns) {
      prefix.clear();
      keys.write(", ");
      write_string(keys, column, false);
      keys.write(": ");
      keys.flush();
      keys_.push_back(prefix);
    }
    return;
  }
  // The comma goes in front of each table but the first, so no table needs to know whether another
  // follows. Rows do the same with `rows_`.
  out_.write(tables_++ > 0 ? ",\n  {\"name\": " : "\n  {\"name\": ");
  write_string(out_, name, false);
  out_.write(", \"columns\": [");
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c > 0) out_.write(", ");
    write_string(out_, columns[c], false);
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
    // Entry 0 is the table's part, so column 0 takes its key from entry 1.
    assert(column + 1 < keys_.size());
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
  // A table without rows closes on the same line, as "rows": []}.
  if (!lines_) out_.write(rows_ > 0 ? "\n  ]}" : "]}");
}

void json_writer::end_document() {
  if (!lines_) out_.write(tables_ > 0 ? "\n]}\n" : "]}\n");
}

void json_writer::write_scalar(const exported_value& value) {
  // The order matters: an unquoted empty value is null, while '' falls through to an empty string.
  // Likewise 12 is written as a number, but '12' and the out-of-range 2147483648 become strings.
  if (!value.quoted && value.text.empty())
    out_.write("null");
  else if (!value.quoted && is_json_integer(value.text))
    out_.write(value.text);
  else
    write_string(out_, value.text, style_.restore_apostrophes);
}

}  // namespace relcalc
