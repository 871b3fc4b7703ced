// Rule evaluation: splitting a rule line, ordering its body, planning its
// atoms and conditions, and appending the head rows it accepts.
#ifndef RELCALC_RULES_H_
#define RELCALC_RULES_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "column_index.h"
#include "table.h"

namespace relcalc {

// A comparison item, split at its operator. Invariant: `op` is '=', '>' or
// '<', and `right` is a constant (never a variable name).
struct condition {
  std::string left;
  char op = '=';
  std::string right;
  bool right_is_text = false;     // right begins with a quote: compare as text
  std::int32_t right_number = 0;  // right's numeric reading
};

// One body atom: the table it reads and its terms. Invariant: `table` is the
// index in the store at planning time, or kNoTable for a name nothing holds.
struct atom_plan {
  static constexpr std::size_t kNoTable = static_cast<std::size_t>(-1);
  std::size_t table = kNoTable;
  std::vector<std::string> terms;
};

// A rule ready to run. Invariant: atoms and conditions keep the body's item
// order, and `head` is the index of the head's table in the store.
struct rule_plan {
  std::size_t head = 0;
  std::vector<atom_plan> atoms;
  std::vector<condition> conditions;
};

// Column indexes of stored tables, each built on first use and extended as
// its table grows, shared by every rule of a run. Invariant: an index handed
// out covers every row its table holds at that moment.
class index_cache {
 public:
  // The index over column `column` of the table at `table` in `store`.
  const column_index& get(const table_store& store, std::size_t table, std::size_t column);

 private:
  std::map<std::pair<std::size_t, std::size_t>, column_index> indexes_;
};

// Splits a rule body into items at every comma outside parentheses.
std::vector<std::string_view> split_body(std::string_view body);

// Orders body items into descending byte order.
void order_items(std::vector<std::string_view>& items);

// Splits a condition at its operator; false when it holds none of = > <.
bool split_condition(std::string_view item, condition& c);

// True when `value` passes the comparison `c`.
bool condition_holds(const condition& c, std::string_view value);

// Calls `visit` with the relation name of every atom in `rule`'s body.
void for_each_atom_relation(std::string_view rule,
                            const std::function<void(std::string_view)>& visit);

// Appends to `out`, in enumeration order, every head row that `plan` accepts
// over the rows its atoms' tables hold now, visiting only rows that can agree
// with the values bound so far (found through `indexes`).
void enumerate_combinations(const table_store& store, const rule_plan& plan, index_cache& indexes,
                            row_store& out);

// Evaluates one rule line: finds or creates its head's table and appends the
// rows the rule derives. A line without "<" is no rule and changes nothing.
void evaluate_rule(std::string_view rule, table_store& store, name_index& index,
                   index_cache& indexes);

}  // namespace relcalc

#endif  // RELCALC_RULES_H_
