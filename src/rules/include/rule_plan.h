// A rule planned against the tables of a run: each atom's table and what each
// of its terms does, and each condition with the head columns it names. This
// file's external interface is just plan_rule.
#ifndef RELCALC_RULE_PLAN_H_
#define RELCALC_RULE_PLAN_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "condition.h"
#include "table.h"

namespace relcalc {

// One body atom: the table it reads and what its terms do with a row's values.
// Invariant: `table` is an index in the store, or kNoTable for a relation name
// that nothing holds, and then `rows` is 0; every pair's first member is a term
// position of the atom, in ascending order within each list.
struct atom_plan {
  static constexpr std::size_t kNoTable = static_cast<std::size_t>(-1);
  std::size_t table = kNoTable;
  std::size_t rows = 0;  // the rows of `table` that this rule sees
  std::vector<std::pair<std::size_t, std::string>> constants;  // value must equal the text
  std::vector<std::pair<std::size_t, std::size_t>> binds;      // value binds a head column
  std::vector<std::pair<std::size_t, std::size_t>> filters;    // value must pass a condition
};

// A rule ready to run. Invariant: atoms and conditions keep the ordered body's
// item order; `head` is the index of the head's table, `width` its number of
// columns, condition_columns[i] lists the head columns that conditions[i]
// names, in ascending order, and condition_at[i] is the byte offset of
// conditions[i]'s item in the body.
struct rule_plan {
  std::size_t head = 0;
  std::size_t width = 0;
  std::vector<atom_plan> atoms;
  std::vector<condition> conditions;
  std::vector<std::vector<std::size_t>> condition_columns;
  std::vector<std::size_t> condition_at;
};

// Plans the rule whose body is `body` and whose head's table is at `head`:
// splits and orders the body, looks up each atom's table in `index`, and
// matches every term and condition against the head's columns by name.
// REQUIRES: head < store.size().
rule_plan plan_rule(const table_store& store, const name_index& index, std::size_t head,
                    std::string_view body);

}  // namespace relcalc

#endif  // RELCALC_RULE_PLAN_H_
