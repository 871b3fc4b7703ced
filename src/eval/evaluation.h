// The rule phase, one rule at a time: the head's table found or created, the
// rule planned, and the rows it derives appended. This file's external
// interface is rule_report, rule_stats and evaluate_rule.
#ifndef RELCALC_EVALUATION_H_
#define RELCALC_EVALUATION_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "derivation_log.h"
#include "index_cache.h"
#include "table.h"

namespace relcalc {

// A condition that set a head column which an atom binds, because that
// atom's value was empty: where its item lies in the rule line, and in how
// many appended rows it did so (never 0).
struct empty_set_count {
  std::size_t at = 0;
  std::size_t size = 0;
  std::size_t rows = 0;
};

// What evaluating one rule line did, for the findings that only the
// evaluation can see. Invariant: `empty_set` is in the order of the items'
// offsets.
struct rule_report {
  bool is_rule = false;  // the line holds "<"
  std::size_t rows = 0;  // the rows the rule appended
  std::vector<empty_set_count> empty_set;
  // For a head table of one column, the appended rows whose value is empty:
  // each is written as an empty line.
  std::size_t empty_lines = 0;
};

// What evaluating one rule line cost, for --stats. Invariant: atom_rows has
// one entry per atom, in the order the atoms ran.
struct rule_stats {
  bool is_rule = false;                // the line holds "<"
  std::string head_text;               // the head as the rule writes it
  std::size_t head = 0;                // the head's table
  std::vector<std::size_t> atom_rows;  // the rows each atom's table held for the rule
  std::uint64_t combinations = 0;      // the combinations that got past every atom
  std::size_t rows = 0;                // the rows the rule appended
};

// Evaluates one rule line: finds or creates its head's table and appends the
// rows the rule derives. A line without "<" is no rule and changes nothing.
// The rule sees the rows its atoms' tables hold before it runs, its own new
// rows included only once it has ended. When `report` is given, it receives
// what the rule did; when `derivation` is given, where each appended row came
// from (all but its `rule`); when `stats` is given, what the rule cost.
// Returns false for a line without "<".
bool evaluate_rule(std::string_view rule, table_store& store, name_index& index,
                   index_cache& indexes, rule_report* report = nullptr,
                   rule_derivation* derivation = nullptr, rule_stats* stats = nullptr);

}  // namespace relcalc

#endif  // RELCALC_EVALUATION_H_
