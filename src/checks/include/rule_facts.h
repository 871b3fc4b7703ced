// What the analysis of an input knows when the checks read it: each table as
// the rule phase finds it under its name, with the kinds of value its columns
// hold, and each rule line taken apart as the rule phase takes it. This
// file's external interface is table_facts, input_facts, item_role,
// body_item, atom_facts, condition_facts and rule_facts.
#ifndef RELCALC_RULE_FACTS_H_
#define RELCALC_RULE_FACTS_H_

#include <cstddef>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "condition.h"
#include "table_text.h"
#include "value_kinds.h"

namespace relcalc {

// A table as the rule phase finds it under its name at the current rule.
// Invariant: while `kinds_known`, kinds[k] covers value k of every row that
// the table holds at the current rule (an empty value has no kind; past its
// end, none); while `rows_read`, its rows are those of the input, of which
// `rows`, empty_rows, `values` and below_bound tell what table_summary says.
struct table_facts {
  std::vector<std::string> columns;
  std::size_t line = 0;  // the header's line, or the creating rule's
  bool is_base = true;   // read from the input
  std::vector<value_kinds> kinds;
  bool kinds_known = true;
  bool rows_read = false;
  std::size_t rows = 0;
  std::vector<std::size_t> empty_rows;
  const std::set<std::pair<std::size_t, std::string>>* values = nullptr;
  const std::map<std::pair<std::size_t, std::string>, std::string>* below_bound = nullptr;
};

// What holds for the input as a whole.
struct input_facts {
  std::unordered_map<std::string, std::size_t> first_head;  // name: line of its first rule
  std::vector<std::string> names;                           // every relation name
  bool rows_as_rules = false;  // the input begins with a table read as rule lines
  // The first line that reads as a table header among the rule lines, or 0,
  // and the lines without "<" after it: the rows of that table.
  std::size_t table_line = 0;
  std::size_t rows_after = 0;
};

// What a body item is, in text order. A condition with an odd number of
// quotes that the next item goes on from was cut at a comma inside its quoted
// constant: the items after it up to the one that closes the quote are
// pieces of that constant.
enum class item_role {
  atom,          // ends with ")"
  condition,     // holds an operator
  cut,           // a condition cut at a comma inside its quoted constant
  piece,         // a piece of a cut constant
  unterminated,  // its quoted constant has no closing quote
  no_operator,   // holds none of = > <
};

// One body item in text order.
struct body_item {
  std::string_view text;
  item_role role = item_role::condition;
};

// One atom of the rule, with the table it reads: null when no table or rule
// head before it holds its name.
struct atom_facts {
  std::string_view text;
  header_text terms;
  const table_facts* table = nullptr;
  std::string unblank_name;  // for no table: the name without its blanks, when that one has one
};

// One condition item of the rule.
struct condition_facts {
  std::string_view text;
  condition c;
};

// One rule line as the rule phase takes it apart, with the tables it reads
// and writes as they stand when it runs. Invariant: every view is into
// `text`, except those into head_columns; atoms and conditions are in text
// order; places[t] lists, for the term t, every (atom, term position) where
// it stands. Not copied, since its views point into itself.
struct rule_facts {
  rule_facts() = default;
  rule_facts(const rule_facts&) = delete;
  rule_facts& operator=(const rule_facts&) = delete;

  // What kind of line it is.
  enum class shape { rule, comment, blank, no_arrow };

  const input_facts* input = nullptr;
  std::size_t line = 0;
  std::string_view text;
  shape kind = shape::rule;
  bool has_arrow = false;  // the line holds "<": head_text and body are set
  std::string_view head_text;
  std::string_view body;
  header_text head;
  const table_facts* head_table = nullptr;
  bool head_created = false;
  std::vector<std::string> head_columns;  // the head table's own columns
  std::unordered_set<std::string_view> head_set;
  std::vector<body_item> items;
  std::vector<atom_facts> atoms;
  std::vector<condition_facts> conditions;
  bool hidden_atom = false;  // a piece of a cut constant is an atom too
  std::unordered_map<std::string_view, std::vector<std::pair<std::size_t, std::size_t>>> places;

  // The names a misspelt variable of the rule may stand for: its head columns
  // and atom variables, in byte order; none in a rule so wide that suggesting
  // one for each of its conditions would cost its square. Listed on first
  // need.
  std::span<const std::string_view> variables() const;

 private:
  mutable std::vector<std::string_view> variables_;
  mutable bool variables_listed_ = false;
  friend class rule_analysis;
};

}  // namespace relcalc

#endif  // RELCALC_RULE_FACTS_H_
