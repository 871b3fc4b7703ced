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

namespace {

// Fills `report` with what the rule whose body is `body` did: the rows it
// appended and the conditions that set a head column an empty value left
// unbound, in the order of their items.
void fill_report(std::string_view rule, std::string_view body, const rule_plan& plan,
                 const std::vector<std::size_t>& empty_set, std::size_t rows, rule_report& report) {
  report.is_rule = true;
  report.rows = rows;
  std::size_t body_at = static_cast<std::size_t>(body.data() - rule.data());
  for (std::size_t i = 0; i < empty_set.size(); ++i) {
    const condition& c = plan.conditions[i];
    if (empty_set[i] != 0)
      report.empty_set.push_back(
          {body_at + plan.condition_at[i], c.left.size() + 1 + c.right.size(), empty_set[i]});
  }
  std::sort(report.empty_set.begin(), report.empty_set.end(),
            [](const empty_set_count& a, const empty_set_count& b) { return a.at < b.at; });
}

}  // namespace

bool evaluate_rule(std::string_view rule, table_store& store, name_index& index,
                   index_cache& indexes, rule_report* report, rule_derivation* derivation,
                   rule_stats* stats) {
  std::string_view head_text, body;
  if (!split_rule(rule, head_text, body)) return false;
  std::size_t head = find_or_create_head(head_text, store, index).at;
  rule_plan plan = plan_rule(store, index, head, body);
  row_store produced;
  std::vector<std::size_t> empty_set;
  std::uint64_t combinations = 0;
  enumerate_combinations(store, plan, indexes, produced, report ? &empty_set : nullptr,
                         derivation ? &derivation->sources : nullptr,
                         stats ? &combinations : nullptr);
  std::size_t rows = produced.size();
  // The rows the enumeration did not count yet, as it counts in steps.
  current_progress().rows_derived.fetch_add(rows % run_progress::kRowsStep,
                                            std::memory_order_relaxed);
  std::size_t empty_lines = 0;
  if (report != nullptr && store[head].columns.size() == 1)
    for (std::size_t r = 0; r < rows; ++r)
      empty_lines += produced[r].size() == 0 || produced[r][0].empty() ? 1 : 0;
  const std::size_t first_row = store[head].rows.size();
  store[head].rows.append_all(std::move(produced));
  if (stats != nullptr) {
    stats->is_rule = true;
    stats->head_text = std::string(head_text);
    stats->head = head;
    for (const atom_plan& atom : plan.atoms) stats->atom_rows.push_back(atom.rows);
    stats->combinations = combinations;
    stats->rows = rows;
  }
  if (report != nullptr) {
    fill_report(rule, body, plan, empty_set, rows, *report);
    report->empty_lines = empty_lines;
  }
  if (derivation != nullptr) {
    derivation->first_row = first_row;
    derivation->rows = rows;
    derivation->plan = std::move(plan);
  }
  return true;
}

}  // namespace relcalc
