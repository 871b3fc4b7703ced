/*
 * Keeps rows as one run of text with two offset arrays, and converts headers, tables and numbers
 * from or to text. Entries of row_first_ index value_end_, whose entries are offsets into text_,
 * so joining two stores shifts both kinds of offset and reordering rebuilds all three members.
 * get_table_header leaves the rows empty for its caller to fill.
 */
#include "table.h"

#include <limits>

namespace relcalc {

void row_store::append_all(const row_store& other) {
  // Both bases are taken before anything grows. With 5 bytes held here, an end of 3 in `other`
  // becomes 8.
  std::uint64_t text_base = text_.size();
  std::uint64_t value_base = value_end_.size();
  text_.append(other.text_);
  for (std::uint64_t end : other.value_end_) value_end_.push_back(text_base + end);
  // Entry 0 is skipped, as this store's last entry already marks where the next row begins.
  for (std::size_t r = 1; r < other.row_first_.size(); ++r)
    row_first_.push_back(value_base + other.row_first_[r]);
}

// `order` lists old row numbers: {2, 0, 1} puts row 2 first. A number left out drops its row.
void row_store::permute(std::span<const std::size_t> order) {
  row_store sorted;
  sorted.text_.reserve(text_.size());
  sorted.value_end_.reserve(value_end_.size());
  sorted.row_first_.reserve(row_first_.size());
  for (std::size_t r : order) {
    row_view row = (*this)[r];
    for (std::size_t k = 0; k < row.size(); ++k) sorted.add_value(row[k]);
    sorted.end_row();
  }
  *this = std::move(sorted);
}

table get_table_header(std::string_view line) {
  std::size_t close = line.rfind(')');
  if (close != std::string_view::npos) line = line.substr(0, close);
  table t;
  t.is_base = true;
  std::size_t open = line.find('(');
  t.name = std::string(line.substr(0, open));
  if (open == std::string_view::npos) return t;
  std::size_t i = open + 1;
  // Each pass takes one name and the whole run of separators after it, so "a,,b" gives two
  // columns.
  while (i < line.size()) {
    rec_desc column;
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != ',') ++i;
    column.name = std::string(line.substr(start, i - start));
    while (i < line.size() && (line[i] == ' ' || line[i] == ',')) ++i;
    t.columns.push_back(std::move(column));
  }
  return t;
}

void write_table(const table& t, output_buffer& out) {
  out.put('\n');
  out.write(t.name);
  out.put('(');
  for (std::size_t c = 0; c < t.columns.size(); ++c) {
    if (c > 0) out.put(',');
    out.write(t.columns[c].name);
  }
  out.write(")\n");
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    row_view row = t.rows[r];
    for (std::size_t k = 0; k < row.size(); ++k) {
      if (k > 0) out.put(',');
      out.write(row[k]);
    }
    out.put('\n');
  }
}

// Reads leading digits and ignores the rest: " -12x" gives -12, and text without digits gives 0.
std::int32_t read_number(std::string_view value) {
  std::size_t i = 0;
  auto is_space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  };
  while (i < value.size() && is_space(value[i])) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
    negative = value[i] == '-';
    ++i;
  }
  // One above the largest value, since a negative number may reach it; clamping at every digit
  // keeps the product from overflowing.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (value[i] - '0');
    if (magnitude > kLimit) magnitude = kLimit;
  }
  if (negative) return static_cast<std::int32_t>(-magnitude);
  return static_cast<std::int32_t>(magnitude == kLimit ? kLimit - 1 : magnitude);
}

}  // namespace relcalc
