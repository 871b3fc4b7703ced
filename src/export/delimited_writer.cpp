// Writing CSV and TSV. This file's external interface is just
// delimited_writer (delimited_writer.h).
#include "delimited_writer.h"

#include <array>
#include <cassert>

namespace relcalc {

namespace {

constexpr std::string_view kRightQuote = "\xE2\x80\x99";  // ’, U+2019
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A field must be quoted when it holds a comma, a double quote or a line
// break, and also when it begins with a UTF-8 byte-order mark, which a CSV
// reader would take for the file's mark when it stands first.
bool needs_quotes(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) return true;
  // Most fields hold none of the four bytes: one test per byte.
  static constexpr auto kSpecial = [] {
    std::array<bool, 256> special{};
    for (unsigned char c : {',', '"', '\n', '\r'}) special[c] = true;
    return special;
  }();
  for (char c : text)
    if (kSpecial[static_cast<unsigned char>(c)]) return true;
  return false;
}

}  // namespace

delimited_writer::delimited_writer(output_buffer& out, const export_style& style)
    : out_(out),
      style_(style),
      csv_(style.format == export_format::csv),
      line_end_(style.crlf ? "\r\n" : "\n") {
  assert(style.format == export_format::csv || style.format == export_format::tsv);
}

void delimited_writer::begin_table(std::string_view, const std::vector<std::string>& columns) {
  if (tables_++ > 0) out_.write(line_end_);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c > 0) out_.put(csv_ ? ',' : '\t');
    write_field(columns[c], columns.size() == 1);
  }
  out_.write(line_end_);
}

// Where no ’ is to be restored, the row's line is made in row_ in one go and
// written at once: each field is copied as it is looked at, and only a field
// that turns out to need quotes is written again, quoted.
void delimited_writer::begin_row(std::size_t line_bytes, std::size_t width) {
  alone_ = width == 1;
  if (style_.restore_apostrophes) return;
  // The values hold at most the line's bytes; a quoted field is at most
  // twice its text and two quotes, with a delimiter before it.
  row_.resize(2 * line_bytes + 3 * width + 2);
  row_end_ = row_.data();
}

void delimited_writer::write_value(const exported_value& value, std::size_t column) {
  if (style_.restore_apostrophes) {
    if (column > 0) out_.put(csv_ ? ',' : '\t');
    write_field(value.text, alone_);
    return;
  }
  if (column > 0) *row_end_++ = csv_ ? ',' : '\t';
  row_end_ = copy_field(value.text, alone_, row_end_);
}

void delimited_writer::end_row() {
  if (style_.restore_apostrophes) {
    out_.write(line_end_);
    return;
  }
  for (const char* e = line_end_; *e != '\0'; ++e) *row_end_++ = *e;
  out_.write(std::string_view(row_.data(), static_cast<std::size_t>(row_end_ - row_.data())));
}

char* delimited_writer::copy_field(std::string_view text, bool alone, char* to) const {
  // No branch per byte: the test is gathered while the bytes are copied.
  bool special = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    special |= (c == ',') | (c == '"') | (c == '\n') | (c == '\r');
    to[i] = c;
  }
  if (!csv_ || !(special || (alone && text.empty()) || text.starts_with(kByteOrderMark)))
    return to + text.size();
  *to++ = '"';
  for (char c : text) {
    if (c == '"') *to++ = '"';
    *to++ = c;
  }
  *to++ = '"';
  return to;
}

void delimited_writer::write_field(std::string_view text, bool alone) {
  if (!csv_ || !(needs_quotes(text) || (alone && text.empty()))) {
    write_text(text);
    return;
  }
  out_.put('"');
  for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
    write_text(text.substr(0, quote + 1));
    out_.put('"');
    text.remove_prefix(quote + 1);
  }
  write_text(text);
  out_.put('"');
}

// Writes `text`, with ’ made ' when the style restores apostrophes.
void delimited_writer::write_text(std::string_view text) {
  if (style_.restore_apostrophes) {
    for (std::size_t at; (at = text.find(kRightQuote)) != std::string_view::npos;) {
      out_.write(text.substr(0, at));
      out_.put('\'');
      text.remove_prefix(at + kRightQuote.size());
    }
  }
  out_.write(text);
}

}  // namespace relcalc
