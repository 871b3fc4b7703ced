// Walking the table blocks of a relcalc text. This file's external interface
// is just block_scanner (block_scanner.h).
#include "block_scanner.h"

#include "table_text.h"

namespace relcalc {

// The line that ends the rules is consumed here too, so the first next_block starts with the line
// after it.
block_scanner::block_scanner(line_reader& in) : in_(in) {
  std::string_view line;
  while (read(line) && layout_.next(line) == line_role::rule) {
    std::size_t arrow = line.find('<');
    if (arrow != std::string_view::npos)
      heads_.emplace_back(split_header(line.substr(0, arrow)).name);
  }
}

bool block_scanner::read(std::string_view& line) {
  if (!in_.next(line)) return false;
  ++line_;
  return true;
}

bool block_scanner::next_block() {
  // Rows that the caller left unread are read first, so the search for a header starts past the
  // current block.
  for (std::string_view row; in_block_;) next_row(row);
  skipped_ = 0;
  for (std::string_view line; read(line);) {
    if (layout_.next(line) == line_role::gap) {
      ++skipped_;
      continue;
    }
    header_.assign(line);
    header_line_ = line_;
    in_block_ = true;
    ended_by_empty_ = false;
    return true;
  }
  return false;
}

bool block_scanner::next_row(std::string_view& line) {
  if (!in_block_) return false;
  bool got = read(line);
  if (got && layout_.next(line) == line_role::row) return true;
  // True when a line that is not a row ended the block, false when the input ran out; that line is
  // consumed and not counted in skipped_.
  ended_by_empty_ = got;
  in_block_ = false;
  return false;
}

}  // namespace relcalc
