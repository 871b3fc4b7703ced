// Finding what only evaluating an input shows: rules that derive nothing and
// conditions that set a column instead of testing an empty value. This
// file's external interface is report_of and check_evaluation
// (evaluation_checks.h).
#include "evaluation_checks.h"

#include <algorithm>
#include <cassert>
#include <string_view>
#include <vector>

#include "condition.h"

namespace relcalc {

rule_report report_of(const rule_result& result) {
  rule_report report;
  if (!result.is_rule) return report;
  assert(result.empty_sets.size() == result.plan.conditions.size());
  report.is_rule = true;
  report.rows = result.rows;
  for (std::size_t i = 0; i < result.empty_sets.size(); ++i) {
    const condition& c = result.plan.conditions[i];
    if (result.empty_sets[i] != 0)
      report.empty_set.push_back({result.body_at + result.plan.condition_at[i],
                                  c.left.size() + 1 + c.right.size(), result.empty_sets[i]});
  }
  std::sort(report.empty_set.begin(), report.empty_set.end(),
            [](const empty_set_count& a, const empty_set_count& b) { return a.at < b.at; });
  return report;
}

void check_evaluation(std::span<const std::string> rules, std::span<const rule_report> reports,
                      std::span<const std::pair<std::size_t, std::size_t>> foreseen,
                      diagnostics& out) {
  assert(rules.size() == reports.size());
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const rule_report& r = reports[i];
    std::size_t line = i + 1;
    if (r.is_rule && r.rows == 0 && !out.has_finding_on(line))
      out.add(line, 0, "empty-result", "this rule derived no rows");
    for (const empty_set_count& e : r.empty_set) {
      if (std::binary_search(foreseen.begin(), foreseen.end(), std::pair{line, e.at})) continue;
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
