// The findings that an input gives from its text alone, without evaluating
// anything: its lines are split into the rule section and table blocks as the
// reading of the input splits them, the headers and rows are checked as they
// come, and the rules at the end, against the tables. This file's external
// interface is input_checker.
#ifndef RELCALC_INPUT_CHECKS_H_
#define RELCALC_INPUT_CHECKS_H_

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "diagnostics.h"
#include "input_layout.h"
#include "rule_checks.h"

namespace relcalc {

// Checks an input line by line, split into its parts as the reading of the
// input splits it.
class input_checker {
 public:
  // Reports to `out`, which must outlive the checker.
  explicit input_checker(diagnostics& out) : out_(out) {}

  // Checks the next line of the input (without its line end).
  void add_line(std::string_view line);

  // Checks the rule lines against the tables; call once, after the last line.
  void finish();

  // The rule lines read so far; rules()[i] is line i + 1.
  const std::vector<std::string>& rules() const { return rules_; }

  // The places (line, byte offset) of the conditions that finish() found to
  // set a column that an input row leaves empty, and the rules it found to
  // read an input table without rows, in order (see check_rules).
  const std::vector<std::pair<std::size_t, std::size_t>>& foreseen() const { return foreseen_; }

 private:
  // Checks a table block's header line.
  void check_header(std::string_view line);
  // Checks a header line's text for what no header holds; true when it
  // reported something.
  bool check_header_text(std::string_view line, const header_text& header);
  // Checks a row line of the current block.
  void check_row(std::string_view line);
  // Checks the quoted value `v` that begins at byte `at` of the row `line`.
  void check_quoted_value(std::string_view line, std::size_t at, std::string_view v);
  // Notes, for each prefix bound that the quoted value `v` of column
  // `column` falls below, the value, if it is the first to.
  void note_below_bounds(std::size_t column, std::string_view v);
  // Checks the unquoted value `v` that begins at byte `at` of its row.
  void check_bare_value(std::size_t at, std::string_view v);
  // Checks that the row `line`, of `count` values, fills the header's
  // columns; the first value past them begins at `extra`.
  void check_row_length(std::string_view line, std::size_t count, std::size_t extra);

  // A header line that holds a rule, whose finding finish() adds.
  struct arrow_header {
    std::size_t line = 0;
    std::size_t offset = 0;  // of the arrow
    std::string text;        // the line, when it reads as a rule; else empty
  };

  diagnostics& out_;
  input_layout layout_;
  std::vector<arrow_header> arrow_headers_;
  std::size_t line_ = 0;
  std::vector<std::string> rules_;
  std::vector<table_summary> tables_;
  std::set<std::string, std::less<>> watched_;  // the values whose places the rule checks need
  std::set<std::string, std::less<>> bounds_;   // the lower bounds of the rules' prefix ranges
  std::vector<std::pair<std::size_t, std::size_t>> foreseen_;
  std::unordered_map<std::string, std::size_t> header_line_;  // table name: first header
  bool header_has_columns_ = false;                           // the current block's
};

}  // namespace relcalc

#endif  // RELCALC_INPUT_CHECKS_H_
