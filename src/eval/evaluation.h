// The rule phase, one rule at a time: the head's table found or created, the
// rule planned, and the rows it derives appended. This file's external
// interface is just evaluate_rule.
#ifndef RELCALC_EVALUATION_H_
#define RELCALC_EVALUATION_H_

#include <cstddef>
#include <string_view>
#include <vector>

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
};

// Evaluates one rule line: finds or creates its head's table and appends the
// rows the rule derives. A line without "<" is no rule and changes nothing.
// The rule sees the rows its atoms' tables hold before it runs, its own new
// rows included only once it has ended. When `report` is given, it receives
// what the rule did.
void evaluate_rule(std::string_view rule, table_store& store, name_index& index,
                   index_cache& indexes, rule_report* report = nullptr);

}  // namespace relcalc

#endif  // RELCALC_EVALUATION_H_
