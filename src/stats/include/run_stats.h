// What a run cost, as --stats shows it: each rule, the ordering of each
// derived table, and each phase. This file's external interface is
// rule_stats, table_stats and run_stats.
#ifndef RELCALC_RUN_STATS_H_
#define RELCALC_RUN_STATS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ordering_stats.h"

namespace relcalc {

// What evaluating one rule line cost. Invariant: atom_rows has one entry per
// atom, in the order the atoms ran.
struct rule_stats {
  bool is_rule = false;                // the line holds "<"
  std::string head_text;               // the head as the rule writes it
  std::size_t head = 0;                // the head's table
  std::vector<std::size_t> atom_rows;  // the rows each atom's table held for the rule
  std::uint64_t combinations = 0;      // the combinations that got past every atom
  std::size_t rows = 0;                // the rows the rule appended
};

// What ordering and writing one derived table cost.
struct table_stats {
  std::size_t table = 0;  // its index in the store
  std::size_t rows = 0;
  std::size_t columns = 0;
  ordering_stats ordering;
  double ordering_seconds = 0;
  double writing_seconds = 0;
};

// What a run cost. Invariant: rules and rule_seconds hold one entry per rule
// line, in order; tables one per derived table, in store order; every table
// index is below table_names.size().
struct run_stats {
  std::vector<std::string> table_names;  // every table of the store, in order
  std::vector<rule_stats> rules;
  std::vector<double> rule_seconds;
  std::vector<table_stats> tables;
  double reading_seconds = 0;  // the rules and tables read, and echoed
  double rules_seconds = 0;
  double ordering_seconds = 0;
  double writing_seconds = 0;  // the derived tables written
};

}  // namespace relcalc

#endif  // RELCALC_RUN_STATS_H_
