// The rule phase, one rule at a time: the head's table found or created, the
// rule planned, and the rows it derives appended. This file's external
// interface is rule_result and evaluate_rule.
#ifndef RELCALC_EVALUATION_H_
#define RELCALC_EVALUATION_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "offset_list.h"
#include "rule_plan.h"
#include "table.h"

namespace relcalc {

class index_cache;

// What an evaluation records beside the rows it appends; a record not asked
// for costs nothing.
struct rule_wants {
  bool sources = false;     // the atoms' rows that each appended row was made from
  bool empty_sets = false;  // the conditions that set a column an empty value left unbound
};

// What evaluating one rule line did. Invariant: when is_rule is false the
// line holds no "<" and every other member is as default-made; else the rule
// appended rows first_row to first_row + rows - 1 of table plan.head, and
// `sources` and `empty_sets` are as combinations_found (enumeration.h)
// describes them, filled only where they were asked for.
struct rule_result {
  std::size_t rule = 0;        // the rule line's position in the rule list
  bool is_rule = false;        // the line holds "<"
  std::string_view head_text;  // the head as the rule writes it, a view into the line
  std::size_t body_at = 0;     // the byte offset of the body in the line
  rule_plan plan;              // the rule as it ran; whoever watches may take it
  std::size_t first_row = 0;
  std::size_t rows = 0;
  std::uint64_t combinations = 0;  // the combinations that got past every atom
  std::vector<std::size_t> empty_sets;
  offset_list sources;
};

// Evaluates rule line `rule`, at position `k` of the rule list: finds or
// creates its head's table and appends the rows the rule derives, recording
// what `wants` asks for. A line without "<" is no rule and changes nothing.
// The rule sees the rows its atoms' tables hold before it runs, its own new
// rows included only once it has ended. A large rule may run on up to
// `threads` threads, with the same result. REQUIRES: threads >= 1.
rule_result evaluate_rule(std::string_view rule, std::size_t k, table_store& store,
                          name_index& index, index_cache& indexes, rule_wants wants = {},
                          unsigned threads = 1);

}  // namespace relcalc

#endif  // RELCALC_EVALUATION_H_
