// One rule of the rule phase, from its line to the rows appended to its
// head's table. This file's external interface is just evaluate_rule
// (evaluation.h).
#include "evaluation.h"

#include <algorithm>
#include <utility>

#include "enumeration.h"
#include "rule_head.h"
#include "rule_plan.h"
#include "rule_syntax.h"
#include "run_progress.h"

namespace relcalc {

void evaluate_rule(std::string_view rule, table_store& store, name_index& index,
                   index_cache& indexes, rule_report* report) {
  std::string_view head_text, body;
  if (!split_rule(rule, head_text, body)) return;
  std::size_t head = find_or_create_head(head_text, store, index).at;
  rule_plan plan = plan_rule(store, index, head, body);
  row_store produced;
  std::vector<std::size_t> empty_set;
  enumerate_combinations(store, plan, indexes, produced, report ? &empty_set : nullptr);
  std::size_t rows = produced.size();
  // The rows the enumeration did not count yet, as it counts in steps.
  current_progress().rows_derived.fetch_add(rows % run_progress::kRowsStep,
                                            std::memory_order_relaxed);
  store[head].rows.append_all(std::move(produced));
  if (report == nullptr) return;
  report->is_rule = true;
  report->rows = rows;
  std::size_t body_at = static_cast<std::size_t>(body.data() - rule.data());
  for (std::size_t i = 0; i < empty_set.size(); ++i) {
    const condition& c = plan.conditions[i];
    if (empty_set[i] != 0)
      report->empty_set.push_back(
          {body_at + plan.condition_at[i], c.left.size() + 1 + c.right.size(), empty_set[i]});
  }
  std::sort(report->empty_set.begin(), report->empty_set.end(),
            [](const empty_set_count& a, const empty_set_count& b) { return a.at < b.at; });
}

}  // namespace relcalc
