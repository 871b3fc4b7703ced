// Where the rows that the rules appended came from: for each rule, the rows
// of its atoms' tables that each of its combinations used. This file's
// external interface is rule_derivation and derivation_log.
#ifndef RELCALC_DERIVATION_LOG_H_
#define RELCALC_DERIVATION_LOG_H_

#include <cstddef>
#include <vector>

#include "offset_list.h"
#include "rule_plan.h"

namespace relcalc {

// What one rule line appended, and from which rows. Invariant: the rule
// appended rows first_row to first_row + rows - 1 of table plan.head, and
// sources holds rows * plan.atoms.size() row numbers, row i's atom a at
// i * plan.atoms.size() + a, each below that atom's plan.atoms[a].rows.
struct rule_derivation {
  std::size_t rule = 0;  // the rule line's position in the rule list
  rule_plan plan;        // the rule as it ran
  std::size_t first_row = 0;
  std::size_t rows = 0;
  offset_list sources;

  // The row of atom `a`'s table that appended row `i` (counted from
  // first_row) was made from. REQUIRES: i < rows, a < plan.atoms.size().
  std::size_t source(std::size_t i, std::size_t a) const;
};

// The derivations of a run, one per rule line that holds a rule, in rule
// order. Invariant: by_table_[t] lists the derivations whose head is table t,
// in rule order, which is also the order of their first rows.
class derivation_log {
 public:
  // Adds the derivation of the next rule line that ran.
  void add(rule_derivation derivation);
  // The derivation that appended row `row` of table `table`, or nullptr for a
  // row read from the input.
  const rule_derivation* find(std::size_t table, std::size_t row) const;
  // The derivations whose head is table `table`, in rule order.
  std::vector<const rule_derivation*> for_table(std::size_t table) const;
  // Every derivation, in rule order.
  const std::vector<rule_derivation>& all() const { return rules_; }

 private:
  std::vector<rule_derivation> rules_;
  std::vector<std::vector<std::size_t>> by_table_;
};

}  // namespace relcalc

#endif  // RELCALC_DERIVATION_LOG_H_
