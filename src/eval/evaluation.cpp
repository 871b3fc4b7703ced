// One rule of the rule phase, from its line to the rows appended to its
// head's table. This file's external interface is just evaluate_rule
// (evaluation.h).
#include "evaluation.h"

#include <utility>

#include "enumeration.h"
#include "index_cache.h"
#include "rule_head.h"
#include "rule_syntax.h"
#include "run_progress.h"

namespace relcalc {

rule_result evaluate_rule(std::string_view rule, std::size_t k, table_store& store,
                          name_index& index, index_cache& indexes, rule_wants wants,
                          unsigned threads) {
  rule_result result;
  result.rule = k;
  std::string_view head_text, body;
  if (!split_rule(rule, head_text, body)) return result;
  const std::size_t head = find_or_create_head(head_text, store, index).at;
  result.is_rule = true;
  result.head_text = head_text;
  result.body_at = static_cast<std::size_t>(body.data() - rule.data());
  result.plan = plan_rule(store, index, head, body);
  combinations_found found;
  enumerate_combinations(store, result.plan, indexes, wants, found, threads);
  result.rows = found.rows.size();
  // The rows the enumeration did not count yet, as it counts in steps.
  current_progress().rows_derived.fetch_add(result.rows % run_progress::kRowsStep,
                                            std::memory_order_relaxed);
  result.first_row = store[head].rows.size();
  store[head].rows.append_all(std::move(found.rows));
  result.combinations = found.combinations;
  result.empty_sets = std::move(found.empty_sets);
  result.sources = std::move(found.sources);
  return result;
}

}  // namespace relcalc
