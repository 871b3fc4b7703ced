// The analysis of an input's rules: the rule phase played without rows, with
// the evaluator's own store, name index and head lookup, so that each rule
// finds the tables it reads and writes as the run will, and with the kinds of
// value that each rule can append followed from rule to rule. The checks
// only read what it finds. This file's external interface is table_summary,
// unspaced_constant and rule_analysis.
#ifndef RELCALC_RULE_ANALYSIS_H_
#define RELCALC_RULE_ANALYSIS_H_

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "rule_facts.h"
#include "table.h"

namespace relcalc {

// What the reading of the input knows of one input table. Invariant: `line`
// is the header's line number; `rows` counts its rows; kinds[k] covers value
// k of every row; empty_rows[k], for each column k, counts the rows whose
// value k is empty or missing; `values` holds each (column, value) of its
// rows whose value is among those the reading was asked to look for;
// below_bound maps each (column, bound) of the bounds it was asked about to
// the first value of the column that a prefix range with that lower bound
// drops (see rule_analysis::prefix_bounds).
struct table_summary {
  std::string name;
  std::vector<std::string> columns;
  std::size_t line = 0;
  std::size_t rows = 0;
  std::vector<value_kinds> kinds;
  std::vector<std::size_t> empty_rows;
  std::set<std::pair<std::size_t, std::string>> values;
  std::map<std::pair<std::size_t, std::string>, std::string> below_bound;
};

// The quoted constant `constant` without the blanks at the start and end of
// its text; empty when it has none there, or is no closed quoted constant.
std::string unspaced_constant(std::string_view constant);

// Works out the facts of every rule line in order. Invariant: index_ maps
// every name that the rule phase's name index holds before the current rule,
// and tables_[i] is what is known of store_[i].
class rule_analysis {
 public:
  // REQUIRES: rules[i] is the text of line i + 1; both outlive the analysis.
  rule_analysis(std::span<const std::string> rules, std::span<const table_summary> tables);

  // The values that the reading of the tables looks for: the quoted
  // constants that conditions compare for equality and whose text begins or
  // ends with a blank, each also without those blanks; the variables that
  // stand once in a rule's atoms, and those written before the operator of a
  // condition on another variable, as bare values; and '' where a condition
  // tests for the empty value. REQUIRES: rules[i] is the text of line i + 1.
  static std::set<std::string, std::less<>> watched_values(std::span<const std::string> rules);

  // The lower bounds of prefix ranges that close their quote, such as 'GNU'
  // in T>'GNU',T<'GNV': the quoted constants of ">" conditions on a variable
  // that a "<" condition with a quoted constant bounds too. A value that
  // begins with the bound without its closing quote, then a byte below the
  // quote (or the bound itself), is one that such a range drops.
  // REQUIRES: as watched_values.
  static std::set<std::string, std::less<>> prefix_bounds(std::span<const std::string> rules);

  // Hands the facts of each rule line to `visit`, in order; each stays valid
  // only during its call.
  void for_each_rule(const std::function<void(const rule_facts&)>& visit);

 private:
  void analyse(std::size_t line, std::string_view rule);
  rule_facts::shape shape_of(std::string_view rule) const;
  void resolve_head();
  void split_items();
  void resolve_atoms();
  void add_head_kinds();

  std::span<const std::string> rules_;
  input_facts input_;
  table_store store_;
  name_index index_;
  std::vector<table_facts> tables_;
  rule_facts facts_;
  std::size_t head_at_ = 0;
};

}  // namespace relcalc

#endif  // RELCALC_RULE_ANALYSIS_H_
