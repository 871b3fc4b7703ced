// One run's three phases in order: the echo, the rule phase and the derived
// tables. This file's external interface is run and run_on_text (run.h).
#include "run.h"

#include <map>
#include <string>
#include <vector>

#include "evaluation.h"
#include "index_cache.h"
#include "input.h"
#include "results.h"
#include "rule_syntax.h"
#include "run_progress.h"

namespace relcalc {

void run(line_reader& in, output_buffer& out, std::vector<rule_report>* reports, unsigned threads,
         const run_hooks& hooks) {
  run_progress& progress = current_progress();
  progress.phase.store(run_phase::reading, std::memory_order_relaxed);
  rule_list rules = read_rules(in, out);
  // The last rule that reads each relation: a base table's rows are kept
  // only when a rule reads them, and given back after the last one has.
  std::map<std::string, std::size_t, std::less<>> last_reader;
  for (std::size_t k = 0; k < rules.size(); ++k)
    for_each_atom_relation(rules[k], [&](std::string_view name) {
      last_reader.insert_or_assign(std::string(name), k);
    });
  std::vector<std::vector<std::string>> read_last_by(rules.size());
  for (const auto& [name, k] : last_reader) read_last_by[k].push_back(name);
  table_store store;
  name_index index;
  read_tables(
      in, out, [&](std::string_view name) { return last_reader.find(name) != last_reader.end(); },
      store, index);
  if (hooks.after_reading && !hooks.after_reading()) return;
  index_cache indexes;
  if (reports != nullptr) reports->assign(rules.size(), rule_report());
  progress.rules.store(rules.size(), std::memory_order_relaxed);
  progress.rows_derived.store(0, std::memory_order_relaxed);
  progress.phase.store(run_phase::rules, std::memory_order_relaxed);
  for (std::size_t k = 0; k < rules.size(); ++k) {
    progress.rule.store(k + 1, std::memory_order_relaxed);
    evaluate_rule(rules[k], store, index, indexes, reports ? &(*reports)[k] : nullptr);
    for (const std::string& name : read_last_by[k]) {
      auto found = index.find(name);
      if (found == index.end() || !store[found->second].is_base) continue;
      store[found->second].rows.release();
      indexes.forget(found->second);
    }
  }
  indexes = index_cache();
  if (hooks.after_rules && !hooks.after_rules()) return;
  for (table& t : store)
    if (t.is_base) t.rows.release();
  write_results(store, out, threads);
  progress.phase.store(run_phase::idle, std::memory_order_relaxed);
  out.flush();
}

std::string run_on_text(std::string_view input) {
  std::string output;
  line_reader in(input);
  output_buffer out(&output);
  run(in, out);
  return output;
}

}  // namespace relcalc
