// Checking a rule's head. This file's external interface is check_head,
// check_head_constants and check_self_copy (head_checks.h).
#include "head_checks.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "atom_checks.h"
#include "diagnostics.h"
#include "values.h"

namespace relcalc {

namespace {

// Reports a head of an existing table whose terms are not its columns in
// their order: the rule fills the table's columns by name.
void check_head_columns(const rule_facts& rule, rule_reporter& report) {
  const header_text& head = rule.head;
  const table_facts& t = *rule.head_table;
  std::vector<std::string_view> terms(head.columns.begin(), head.columns.end());
  // This form of std::equal compares the lengths too, so a head with too few or too many terms
  // also goes on to the reports.
  if (std::equal(terms.begin(), terms.end(), t.columns.begin(), t.columns.end())) return;
  std::string listed;
  for (const std::string& column : t.columns) listed += (listed.empty() ? "" : ",") + column;
  std::string has = quote(head.name) + " already has the columns (" + listed + "), from line " +
                    std::to_string(t.line) + ": the rule fills them by name";
  // The first term that head_set lacks is reported and ends the check, so a head gets at most one
  // head-columns finding. With the columns (X,Y), a head (X,Z) is reported at Z, while (Y,X)
  // passes this loop and is reported at its name.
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
  // A missing name takes precedence: a head with neither a name nor a '(' gets only the message
  // about the name.
  if (head.name.empty() || !head.has_open)
    report.warn(head.name, "malformed-header",
                head.name.empty() ? "the rule's head has no relation name"
                                  : "the head has no '(': its table has no columns");
  if (std::size_t blank = find_blank(head.name); blank != std::string_view::npos)
    report.warn(head.name.substr(blank), "space",
                std::string("the ") + blank_name(head.name[blank]) +
                    " is part of the head's relation name " + quote(head.name));
  // What follows the head's last ")" is not read.
  if (std::size_t close = rule.head_text.rfind(')'); close != std::string_view::npos)
    check_parentheses(rule.head_text.substr(0, close + 1), head.name, report);
  // The checks below compare the head with a table that was there before this rule. A rule that
  // creates its table has nothing to compare, and head_table is read only past this point.
  if (rule.head_created) return;
  const table_facts& t = *rule.head_table;
  // No return follows this report, so a head that names an input table can also get a finding
  // about its columns.
  if (t.is_base)
    report.warn(head.name, "input-head",
                "the head names the input table " + quote(head.name) + " (line " +
                    std::to_string(t.line) + "): the rows this rule adds are never written out",
                "later rules see them");
  check_head_columns(rule, report);
}

void check_head_constants(const rule_facts& rule, rule_reporter& report) {
  std::unordered_set<std::string_view> set_by_condition;
  // A condition on a head column that no atom fills sets it, so the column does not stay empty and
  // the term is exempt from the report below.
  for (const condition_facts& c : rule.conditions) set_by_condition.insert(c.c.left);
  for (std::string_view term : rule.head.columns) {
    if (is_variable(term)) continue;
    // The pieces of a cut constant would each look like a constant of their own, so one report
    // stands for them all and the loop ends: 'New York' would otherwise give a finding for each
    // half.
    if (is_unclosed(term)) {
      report.warn(term, "split-constant",
                  "the quoted constant is cut into separate columns at a space or comma");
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

void check_self_copy(const rule_facts& rule, rule_reporter& report) {
  // all_of is true for an empty list, so a table without columns needs its own test. A table that
  // this rule creates is left out as well, since it holds no earlier rows to copy.
  const std::vector<std::string>& columns = rule.head_columns;
  if (rule.head_created || columns.empty() ||
      !std::all_of(columns.begin(), columns.end(),
                   [](const std::string& c) { return is_variable(c); }))
    return;
  for (const atom_facts& atom : rule.atoms) {
    // The terms must match head_columns in number and order; an atom that swaps two columns or
    // names another variable yields rows that can differ, so it is passed over.
    const header_text& terms = atom.terms;
    if (terms.name != rule.head.name ||
        !std::equal(terms.columns.begin(), terms.columns.end(), columns.begin(), columns.end()))
      continue;
    report.warn(terms.name, "self-copy",
                "this atom reads the head's own table " + quote(terms.name) +
                    " with its columns, so the rule appends only copies of rows it already holds",
                "each rule runs once, and equal rows are kept");
    // One finding per rule is enough, even if a second atom reads the table in the same way.
    return;
  }
}

}  // namespace relcalc
