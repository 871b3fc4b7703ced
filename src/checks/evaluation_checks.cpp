// Finding what only evaluating an input shows: rules that derive nothing,
// conditions that set a column instead of testing an empty value, and empty
// lines written for a head of one column. This file's external interface is
// report_of and check_evaluation (evaluation_checks.h).
#include "evaluation_checks.h"

#include <algorithm>
#include <cassert>
#include <string_view>
#include <vector>

#include "condition.h"
#include "rule_checks.h"
#include "rule_syntax.h"
#include "table_text.h"

namespace relcalc {

// Condenses a rule's result into counts and byte offsets that check_evaluation can later match
// against the rule's text. A line that is no rule gives a default report.
rule_report report_of(const rule_result& result, const table_store& store) {
  rule_report report;
  if (!result.is_rule) return report;
  assert(result.empty_sets.size() == result.plan.conditions.size());
  report.is_rule = true;
  report.rows = result.rows;
  const table& head = store[result.plan.head];
  // Only the rows from first_row on that this result counts are looked at, not the whole head
  // table. A row with no values is tested first, so that its value 0 is not read.
  if (head.columns.size() == 1)
    for (std::size_t r = result.first_row; r < result.first_row + result.rows; ++r)
      report.empty_lines += head.rows[r].size() == 0 || head.rows[r][0].empty() ? 1 : 0;
  for (std::size_t i = 0; i < result.empty_sets.size(); ++i) {
    const condition& c = result.plan.conditions[i];
    // The offset is made relative to the whole rule by adding where the body starts. The size
    // allows one byte between the sides: a left of 3 bytes and a right of 2 give 6.
    if (result.empty_sets[i] != 0)
      report.empty_set.push_back({result.body_at + result.plan.condition_at[i],
                                  c.left.size() + 1 + c.right.size(), result.empty_sets[i]});
  }
  // The plan's conditions need not be in text order, so they are sorted by offset here.
  std::sort(report.empty_set.begin(), report.empty_set.end(),
            [](const empty_set_count& a, const empty_set_count& b) { return a.at < b.at; });
  return report;
}

// REQUIRES: `foreseen` is sorted, as it is searched by halves, and reports[i] belongs to rules[i].
// Its pairs hold a line and either a condition's offset or one of the two constants for the whole
// rule.
void check_evaluation(std::span<const std::string> rules, std::span<const rule_report> reports,
                      std::span<const std::pair<std::size_t, std::size_t>> foreseen,
                      diagnostics& out) {
  assert(rules.size() == reports.size());
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const rule_report& r = reports[i];
    std::size_t line = i + 1;
    // An empty result is reported only when its line has no finding yet, so checks that may
    // explain it must add theirs to `out` first. The other two warnings do not depend on that.
    if (r.is_rule && r.rows == 0 && !out.has_finding_on(line) &&
        !std::binary_search(foreseen.begin(), foreseen.end(), std::pair{line, kEmptyResult}))
      out.add(line, 0, "empty-result", "this rule derived no rows");
    if (r.empty_lines != 0 &&
        !std::binary_search(foreseen.begin(), foreseen.end(), std::pair{line, kEmptyLine})) {
      std::string_view head, body;
      split_rule(rules[i], head, body);
      out.add(line, 0, "empty-line",
              "in " + count_of(r.empty_lines, "row", "rows") + ", the one column of " +
                  quote(split_header(head).name) +
                  " was empty, and such a row is written as an empty line, which ends the "
                  "table when the output is read again");
    }
    for (const empty_set_count& e : r.empty_set) {
      if (std::binary_search(foreseen.begin(), foreseen.end(), std::pair{line, e.at})) continue;
      // The report holds only a place and a size, so the condition is cut from the rule's text and
      // split again for the message.
      std::string_view item = std::string_view(rules[i]).substr(e.at, e.size);
      condition c;
      split_condition(item, c);
      std::string rows = std::to_string(e.rows) + (e.rows == 1 ? " row" : " rows");
      out.add(line, e.at, "assigned-empty",
              "in " + rows + ", " + c.left + " was empty, so " + quote(item) +
                  " did not test it but set it to " + c.right,
              "an empty value leaves a column unbound; a row shorter than its header has empty "
              "values");
    }
  }
}

}  // namespace relcalc
