// Checking a rule's head. This file's external interface is check_head,
// check_head_constants, check_self_copy, check_unbound_columns and
// check_empty_line (head_checks.h).
#include "head_checks.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "atom_checks.h"
#include "diagnostics.h"
#include "spelling.h"
#include "values.h"

namespace relcalc {

namespace {

// Reports a head of an existing table whose terms are not its columns in
// their order: the rule fills the table's columns by name.
void check_head_columns(const rule_facts& rule, rule_reporter& report) {
  const header_text& head = rule.head;
  // Dereferenced without a test: check_head must have a head table by the time it calls this.
  const table_facts& t = *rule.head_table;
  std::vector<std::string_view> terms(head.columns.begin(), head.columns.end());
  // The four-iterator form compares lengths too, so a head with fewer or more terms than the table
  // has columns also counts as different.
  if (std::equal(terms.begin(), terms.end(), t.columns.begin(), t.columns.end())) return;
  std::string listed;
  for (const std::string& column : t.columns) listed += (listed.empty() ? "" : ",") + column;
  std::string has = quote(head.name) + " already has the columns (" + listed + "), from line " +
                    std::to_string(t.line) + ": the rule fills them by name";
  // Only the first foreign term is reported, one finding per head. With table columns A,B, the
  // head (A,C) is reported at C, while (B,A) passes the loop and is reported at the relation name.
  for (std::string_view term : terms) {
    if (rule.head_set.count(term) == 0) {
      report.warn(term, "head-columns", has + ", and " + quote(term) + " is none of them");
      return;
    }
  }
  report.warn(head.name, "head-columns", has + ", not in this head's order");
}

}  // namespace

void check_head(const rule_facts& rule, rule_reporter& report) {
  const header_text& head = rule.head;
  if (head.name.empty() || !head.has_open)
    report.warn(head.name, "malformed-header",
                head.name.empty() ? "the rule's head has no relation name"
                                  : "the head has no '(': its table has no columns");
  // Runs after a malformed header too, since the findings above do not return. The quoted part
  // starts at the first blank found and runs to the end of the name.
  if (std::size_t blank = find_blank(head.name); blank != std::string_view::npos)
    report.warn(head.name.substr(blank), "space",
                std::string("the ") + blank_name(head.name[blank]) +
                    " is part of the head's relation name " + quote(head.name));
  // What follows the head's last ")" is not read.
  if (std::size_t close = rule.head_text.rfind(')'); close != std::string_view::npos)
    check_parentheses(rule.head_text.substr(0, close + 1), head.name, report);
  // A table that this very head created has no earlier columns to differ from, so the remaining
  // checks concern only heads that add to an existing table.
  if (rule.head_created) return;
  const table_facts& t = *rule.head_table;
  if (t.is_base)
    report.warn(head.name, "input-head",
                "the head names the input table " + quote(head.name) + " (line " +
                    std::to_string(t.line) + "): the rows this rule adds are never written out",
                "later rules see them");
  // Also reached for an input table, so one head can get both the input-head and the head-columns
  // finding.
  check_head_columns(rule, report);
}

// Goes through the terms as written in the head and does not look at head_created, so the caller
// decides which heads it runs for.
void check_head_constants(const rule_facts& rule, rule_reporter& report) {
  std::unordered_set<std::string_view> set_by_condition;
  // The left side counts whatever the operator is; a constant found here is taken as set by its
  // condition and gets no constant-in-head finding.
  for (const condition_facts& c : rule.conditions) set_by_condition.insert(c.c.left);
  for (std::string_view term : rule.head.columns) {
    if (is_variable(term)) continue;
    if (is_unclosed(term)) {
      report.warn(term, "split-constant",
                  "the quoted constant is cut into separate columns at a space or comma");
      // The terms after an unclosed one may be the rest of the same constant, as when 'New York'
      // is cut into 'New and York', so going on would report its pieces one by one.
      return;
    }
    if (set_by_condition.count(term) == 0)
      report.warn(term, "constant-in-head",
                  term.empty() ? "the head has an empty column name: the column stays empty"
                               : "the head's " + quote(term) +
                                     " is a constant: no atom fills its column, so it stays empty",
                  "a variable begins with an upper-case letter");
  }
}

// Compares with the table's own columns, not with the head's terms, because the rule fills columns
// by name: for a table R(A,B), the head R(B,A) over the atom R(A,B) still appends copies. The
// atom's order does matter, since R(B,A) in the body would swap the values.
void check_self_copy(const rule_facts& rule, rule_reporter& report) {
  const std::vector<std::string>& columns = rule.head_columns;
  // The test for no columns is needed because all_of is true for an empty range.
  if (rule.head_created || columns.empty() ||
      !std::all_of(columns.begin(), columns.end(),
                   [](const std::string& c) { return is_variable(c); }))
    return;
  for (const atom_facts& atom : rule.atoms) {
    const header_text& terms = atom.terms;
    if (terms.name != rule.head.name ||
        !std::equal(terms.columns.begin(), terms.columns.end(), columns.begin(), columns.end()))
      continue;
    report.warn(terms.name, "self-copy",
                "this atom reads the head's own table " + quote(terms.name) +
                    " with its columns, so the rule appends only copies of rows it already holds",
                "each rule runs once, and equal rows are kept");
    return;
  }
}

namespace {

// True when `name` holds only letters, digits and underscores.
bool is_plain_name(std::string_view name) {
  // An empty name passes, as all_of holds for an empty range. The explicit ranges keep the test to
  // ASCII, whatever the locale.
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

}  // namespace

// Stops when the written terms are not the table's columns in order, which check_head_columns
// deals with; past this point, position l in the head is also column l of the table.
void check_unbound_columns(const rule_facts& rule, rule_reporter& report) {
  const std::vector<std::string_view>& written = rule.head.columns;
  if (!std::equal(written.begin(), written.end(), rule.head_columns.begin(),
                  rule.head_columns.end()))
    return;
  std::unordered_set<std::string_view> conditioned;
  for (const condition_facts& c : rule.conditions) {
    conditioned.insert(c.c.left);
    conditioned.insert(c.c.right);
  }
  // The variables that stand once in the atoms and nowhere else, in byte order.
  std::vector<std::string_view> lone;
  // The count test comes before at(), which would throw for a head column that no atom holds. In a
  // rule so wide that variables() lists nothing, lone stays empty and no finding follows.
  for (std::string_view name : rule.variables())
    if (rule.places.count(name) != 0 && rule.places.at(name).size() == 1 &&
        rule.head_set.count(name) == 0 && conditioned.count(name) == 0 && is_plain_name(name))
      lone.push_back(name);
  for (std::size_t l = 0; l < written.size(); ++l) {
    std::string_view column = written[l];
    if (!is_variable(column) || !is_plain_name(column) || rule.places.count(column) != 0 ||
        conditioned.count(column) != 0)
      continue;
    std::string_view meant = closest_name(column, lone);
    // Tried only when closest_name gave nothing: one name must begin the other, as Cust begins
    // Customer. The loop ends at the first match, so the lowest in byte order wins.
    for (std::size_t i = 0; meant.empty() && i < lone.size(); ++i)
      if (column.starts_with(lone[i]) || lone[i].starts_with(column)) meant = lone[i];
    if (meant.empty()) continue;
    // A lone variable has exactly one place, so entry 0 is the whole list: a is the atom and k the
    // term position, counted from 0 and shown as k + 1.
    auto [a, k] = rule.places.at(meant)[0];
    const header_text& terms = rule.atoms[a].terms;
    report.warn(column, "unbound-column",
                "no atom or condition binds the head's " + std::string(column) + ", so column " +
                    std::to_string(l + 1) + " of " + quote(rule.head.name) +
                    " is empty in every row",
                "did you mean " + std::string(meant) + "? to fill it from column " +
                    std::to_string(k + 1) + " of " + quote(terms.name) + ", write " +
                    std::string(column) + " there: " + atom_with_term(terms, k, column));
  }
}

// Each early return drops a case where the text alone does not settle that an empty value reaches
// the output. For T(A,B) with B empty in 2 rows, R(B)<T(A,B) passes them all with k = 1 and
// reports column 2 and 2 rows.
bool check_empty_line(const rule_facts& rule, rule_reporter& report) {
  // The item count catches body items that are neither atoms nor conditions, such as one without
  // an operator, which the two lists before it would not show.
  if (rule.head_columns.size() != 1 || rule.head_table->is_base || rule.atoms.size() != 1 ||
      !rule.conditions.empty() || rule.items.size() != 1)
    return false;
  const atom_facts& atom = rule.atoms[0];
  const std::string& column = rule.head_columns[0];
  const table_facts* t = atom.table;
  auto found = rule.places.find(column);
  if (t == nullptr || !t->rows_read || !is_variable(column) || found == rule.places.end() ||
      found->second.size() != 1)
    return false;
  // Every term a distinct variable: the atom takes every row.
  std::unordered_set<std::string_view> terms;
  // A constant, or a variable that stands twice, could reject rows, and the empty ones might be
  // among them.
  for (std::string_view term : atom.terms.columns)
    if (!is_variable(term) || !is_plain_name(term) || !terms.insert(term).second) return false;
  std::size_t k = found->second[0].second;
  // The bound on k must come before the indexing in the next test.
  if (atom.terms.columns.size() > t->columns.size() || k >= t->empty_rows.size() ||
      t->empty_rows[k] == 0)
    return false;
  // The note's condition is offered only for a column with no numbers or bare values, because its
  // promise covers quoted values alone.
  bool quoted_only =
      k < t->kinds.size() && t->kinds[k].quoted && !t->kinds[k].number && !t->kinds[k].bare;
  report.warn(rule.head.name, "empty-line",
              "where column " + std::to_string(k + 1) + " of " + quote(atom.terms.name) +
                  " is empty (in " + count_of(t->empty_rows[k], "row", "rows") +
                  "), the one column of " + quote(rule.head.name) +
                  " is empty, and such a row is written as an empty line, which ends the table "
                  "when the output is read again",
              quoted_only ? "to leave the empty values out, add " + column +
                                ">', which every quoted "
                                "value passes"
                          : "");
  // True tells the caller that the text has already reported this rule's empty lines, the case
  // that kEmptyLine in rule_checks.h marks for the evaluation's checks.
  return true;
}

}  // namespace relcalc
