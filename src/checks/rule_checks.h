// The findings that the rule lines of an input give, read from the input
// alone: parts of a rule that do something other than what they look like.
// This file's external interface is value_kinds, table_summary and
// check_rules.
#ifndef RELCALC_RULE_CHECKS_H_
#define RELCALC_RULE_CHECKS_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"

namespace relcalc {

// The kinds of non-empty value that a column of rows holds: quoted text, a
// whole number written as digits with an optional sign, or other bare text.
struct value_kinds {
  bool quoted = false;
  bool number = false;
  bool bare = false;

  // True when the column holds any non-empty value.
  bool any() const { return quoted || number || bare; }
  // True when every kind in `other` is in this set too.
  bool covers(const value_kinds& other) const {
    return (quoted || !other.quoted) && (number || !other.number) && (bare || !other.bare);
  }
  // True when this set and `other` have a kind in common.
  bool shares(const value_kinds& other) const {
    return (quoted && other.quoted) || (number && other.number) || (bare && other.bare);
  }
  // Adds the kinds of `other`.
  void add(const value_kinds& other) {
    quoted |= other.quoted;
    number |= other.number;
    bare |= other.bare;
  }
};

// The kind of one value or constant; no kind for an empty one.
value_kinds kind_of(std::string_view value);

// What the rule checks know of one input table. Invariant: `line` is the
// header's line number, and kinds[k] covers value k of every row.
struct table_summary {
  std::string name;
  std::vector<std::string> columns;
  std::size_t line = 0;
  std::vector<value_kinds> kinds;
};

// Checks every rule line against the input tables, resolving relation names
// as the rule phase does and following the kinds of value that each rule can
// append to a table. REQUIRES: rules[i] is the text of line i + 1.
void check_rules(std::span<const std::string> rules, std::span<const table_summary> tables,
                 diagnostics& out);

}  // namespace relcalc

#endif  // RELCALC_RULE_CHECKS_H_
