// The parts of an input file, line by line: the rule section, the empty lines
// between table blocks, and each block's header and rows. Reading the input
// and checking it both split it here. This file's external interface is
// line_role, ends_rule_section and input_layout.
#ifndef RELCALC_INPUT_LAYOUT_H_
#define RELCALC_INPUT_LAYOUT_H_

#include <string_view>

namespace relcalc {

// What one line of the input is.
enum class line_role {
  rule,       // a line of the rule section
  rules_end,  // the line that ends the rule section, consumed
  gap,        // an empty line between the rule section or a block and the next block
  header,     // the first line of a table block
  row,        // a row line of the current block
  block_end,  // the empty line that ends a block
};

// True when `line` ends the rule section: it is shorter than two bytes.
inline bool ends_rule_section(std::string_view line) { return line.size() < 2; }

// Follows an input line by line. Invariant: `at_` is the part of the input
// that the next line belongs to.
class input_layout {
 public:
  // Where the next line stands: at the start of the input, or just after the
  // line that ended the rule section.
  enum class part { rules, between, rows };

  explicit input_layout(part at = part::rules) : at_(at) {}

  // The role of the next line (without its line end).
  line_role next(std::string_view line) {
    switch (at_) {
      case part::rules:
        if (!ends_rule_section(line)) return line_role::rule;
        at_ = part::between;
        return line_role::rules_end;
      case part::between:
        if (line.empty()) return line_role::gap;
        at_ = part::rows;
        return line_role::header;
      case part::rows:
        if (!line.empty()) return line_role::row;
        at_ = part::between;
        return line_role::block_end;
    }
    return line_role::row;
  }

 private:
  part at_;
};

}  // namespace relcalc

#endif  // RELCALC_INPUT_LAYOUT_H_
