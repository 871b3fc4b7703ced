// Checking what a rule's variables join. This file's external interface is
// check_unjoined and check_join_kinds (join_checks.h).
#include "join_checks.h"

#include <string>
#include <utility>

#include "diagnostics.h"
#include "kind_words.h"
#include "values.h"

namespace relcalc {

namespace {

using place = std::pair<std::size_t, std::size_t>;  // atom, term position

// The kinds of the column at `p`, when they are known and there are some.
bool kinds_at(const rule_facts& rule, place p, value_kinds& kinds) {
  const table_facts* t = rule.atoms[p.first].table;
  // An atom that names no table has a null `table`. It may also have more terms than its table has
  // known kinds, so the position is checked before indexing.
  if (t == nullptr || !t->kinds_known || p.second >= t->kinds.size()) return false;
  kinds = t->kinds[p.second];
  // A column without any kind gives nothing to compare, so it counts as unknown.
  return kinds.any();
}

// Positions count from 0 inside and from 1 in messages: the place {0, 1} is column 2 of the first
// atom.
std::string column_of(const rule_facts& rule, place p) {
  return "column " + std::to_string(p.second + 1) + " of " + quote(rule.atoms[p.first].terms.name);
}

}  // namespace

void check_unjoined(const rule_facts& rule, rule_reporter& report) {
  for (const auto& [term, at] : rule.places) {
    // head_set holds the columns of the head's table, not the terms written in this head. When an
    // earlier header or rule made the table, a variable can stand in the head's text and still be
    // reported here.
    if (!is_variable(term) || at.size() < 2 || rule.head_set.count(term) != 0) continue;
    // Places are added atom by atom and term by term, so at[1] is the second occurrence in the
    // text. In p(X,X) it is the place {0, 1}.
    std::string_view second = rule.atoms[at[1].first].terms.columns[at[1].second];
    report.warn(second, "unjoined-variable",
                quote(term) + " is no column of the head's table " + quote(rule.head.name) +
                    ", so it joins nothing: rows are combined whatever their " + std::string(term) +
                    " values",
                rule.head_created
                    ? "to join on " + std::string(term) + ", make it a column of the head"
                    : "");
  }
}

void check_join_kinds(const rule_facts& rule, rule_reporter& report) {
  for (const auto& [term, at] : rule.places) {
    // The reverse of the head test in check_unjoined, so a variable is never reported by both.
    if (!is_variable(term) || at.size() < 2 || rule.head_set.count(term) == 0) continue;
    value_kinds first;
    // Every other place is compared with the first one only, so an unknown first column ends the
    // check of this variable.
    if (!kinds_at(rule, at[0], first)) continue;
    for (std::size_t i = 1; i < at.size(); ++i) {
      value_kinds other;
      // An unknown or matching column does not stop the search. With numbers first, numbers second
      // and quoted text third, the third is reported.
      if (!kinds_at(rule, at[i], other) || first.shares(other)) continue;
      report.warn(rule.atoms[at[i].first].terms.columns[at[i].second], "join-kind",
                  quote(term) + " joins " + column_of(rule, at[0]) + ", which holds " +
                      kinds_text(first) + ", with " + column_of(rule, at[i]) + ", which holds " +
                      kinds_text(other) +
                      ": no values of the two are equal, so rows combine only where one is empty",
                  "write the values of both columns the same way, quoted or not");
      // One finding for each variable is enough; later places are not looked at.
      break;
    }
  }
}

}  // namespace relcalc
