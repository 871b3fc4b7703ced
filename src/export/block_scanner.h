// A relcalc text read as relcalc reads it, one table block at a time and
// without holding any row: the relation names that the rule section's heads
// give, then each block's header line and row lines with their line numbers.
// This file's external interface is just block_scanner.
#ifndef RELCALC_BLOCK_SCANNER_H_
#define RELCALC_BLOCK_SCANNER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "input_layout.h"
#include "line_reader.h"

namespace relcalc {

// Walks the blocks of a relcalc text, its lines split into their parts by
// input_layout as relcalc's reading splits them: the rule section, then
// blocks separated by empty lines, each a header line followed by row lines
// up to an empty line or the end of the input. Invariant: line_ is the
// number of lines read so far; in_block_ holds while rows of the current
// block may still follow.
class block_scanner {
 public:
  // Reads the rule section of `in`, which must outlive the scanner.
  explicit block_scanner(line_reader& in);

  // The relation name of each rule head, in rule order (a rule line without
  // "<" has no head).
  const std::vector<std::string>& head_names() const { return heads_; }

  // Skips what is left of the current block and the empty lines after it,
  // and reads the next block's header line; false at the end of the input.
  bool next_block();
  // The current block's header line, as read.
  const std::string& header() const { return header_; }
  // The line number of the current block's header line, from 1.
  std::uint64_t header_line() const { return header_line_; }
  // The empty lines next_block() skipped before the current header line
  // (the empty line that ended the block before is not counted).
  std::uint64_t empty_lines_skipped() const { return skipped_; }

  // Reads the current block's next row line into `line`, valid until the
  // next call; false at the empty line or the end of the input that ends
  // the block.
  bool next_row(std::string_view& line);
  // The number of the line last read, from 1.
  std::uint64_t line_number() const { return line_; }
  // True when the current block's rows ended at an empty line rather than
  // at the end of the input.
  bool ended_by_empty_line() const { return ended_by_empty_; }

 private:
  bool read(std::string_view& line);

  line_reader& in_;
  input_layout layout_;
  std::vector<std::string> heads_;
  std::string header_;
  std::uint64_t header_line_ = 0;
  std::uint64_t line_ = 0;
  std::uint64_t skipped_ = 0;
  bool in_block_ = false;
  bool ended_by_empty_ = false;
};

}  // namespace relcalc

#endif  // RELCALC_BLOCK_SCANNER_H_
