// One run's three phases in order: the echo, the rule phase and the derived
// tables; and the recorded run, which keeps every row and where it came from
// instead of writing. This file's external interface is run, run_on_text and
// run_recorded (run.h).
#include "run.h"

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "evaluation.h"
#include "index_cache.h"
#include "input.h"
#include "results.h"
#include "rule_syntax.h"
#include "run_progress.h"

namespace relcalc {

namespace {

using stats_clock = std::chrono::steady_clock;

// The seconds from `start` to now.
double seconds_since(stats_clock::time_point start) {
  return std::chrono::duration<double>(stats_clock::now() - start).count();
}

// Records that the rule phase begins, over `rules` rule lines.
void begin_rules(std::size_t rules) {
  run_progress& progress = current_progress();
  progress.rules.store(rules, std::memory_order_relaxed);
  progress.rows_derived.store(0, std::memory_order_relaxed);
  progress.phase.store(run_phase::rules, std::memory_order_relaxed);
}

// The rule phase of run(): every rule in order, each base table's rows given
// back after the last rule that reads them (`read_last_by`); reports and
// costs as run() describes them.
void run_rules(const rule_list& rules, const std::vector<std::vector<std::string>>& read_last_by,
               table_store& store, name_index& index, std::vector<rule_report>* reports,
               run_stats* stats) {
  run_progress& progress = current_progress();
  index_cache indexes;
  if (reports != nullptr) reports->assign(rules.size(), rule_report());
  if (stats != nullptr) {
    stats->rules.assign(rules.size(), rule_stats());
    stats->rule_seconds.assign(rules.size(), 0);
  }
  const stats_clock::time_point start = stats_clock::now();
  begin_rules(rules.size());
  for (std::size_t k = 0; k < rules.size(); ++k) {
    progress.rule.store(k + 1, std::memory_order_relaxed);
    const stats_clock::time_point rule_start = stats_clock::now();
    evaluate_rule(rules[k], store, index, indexes, reports ? &(*reports)[k] : nullptr, nullptr,
                  stats ? &stats->rules[k] : nullptr);
    if (stats != nullptr) stats->rule_seconds[k] = seconds_since(rule_start);
    for (const std::string& name : read_last_by[k]) {
      auto found = index.find(name);
      if (found == index.end() || !store[found->second].is_base) continue;
      store[found->second].rows.release();
      indexes.forget(found->second);
    }
  }
  if (stats != nullptr) stats->rules_seconds = seconds_since(start);
}

// Fills in the parts of `stats` that the store knows after the run: the
// tables' names, and the phase totals of ordering and writing.
void finish_stats(const table_store& store, run_stats& stats) {
  for (const table& t : store) stats.table_names.push_back(t.name);
  for (const table_stats& t : stats.tables) {
    stats.ordering_seconds += t.ordering_seconds;
    stats.writing_seconds += t.writing_seconds;
  }
}

}  // namespace

void run(line_reader& in, output_buffer& out, std::vector<rule_report>* reports, unsigned threads,
         const run_hooks& hooks, run_stats* stats) {
  run_progress& progress = current_progress();
  const stats_clock::time_point start = stats_clock::now();
  if (stats != nullptr) *stats = run_stats();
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
  if (stats != nullptr) stats->reading_seconds = seconds_since(start);
  if (hooks.after_reading && !hooks.after_reading()) return;
  run_rules(rules, read_last_by, store, index, reports, stats);
  if (hooks.after_rules && !hooks.after_rules()) return;
  for (table& t : store)
    if (t.is_base) t.rows.release();
  write_results(store, out, threads, stats ? &stats->tables : nullptr);
  progress.phase.store(run_phase::idle, std::memory_order_relaxed);
  const stats_clock::time_point flush_start = stats_clock::now();
  out.flush();
  if (stats != nullptr) {
    finish_stats(store, *stats);
    stats->writing_seconds += seconds_since(flush_start);
  }
}

std::string run_on_text(std::string_view input) {
  std::string output;
  line_reader in(input);
  output_buffer out(&output);
  run(in, out);
  return output;
}

void run_recorded(line_reader& in, std::span<const std::string> asked, recorded_run& run) {
  run_progress& progress = current_progress();
  progress.phase.store(run_phase::reading, std::memory_order_relaxed);
  output_buffer nowhere;
  run.rules = read_rules(in, nowhere);
  std::set<std::string, std::less<>> kept(asked.begin(), asked.end());
  for (const std::string& rule : run.rules)
    for_each_atom_relation(rule, [&](std::string_view name) { kept.emplace(name); });
  read_tables(
      in, nowhere, [&](std::string_view name) { return kept.find(name) != kept.end(); }, run.store,
      run.index, &run.header_lines);
  index_cache indexes;
  begin_rules(run.rules.size());
  for (std::size_t k = 0; k < run.rules.size(); ++k) {
    progress.rule.store(k + 1, std::memory_order_relaxed);
    rule_derivation derivation;
    derivation.rule = k;
    if (evaluate_rule(run.rules[k], run.store, run.index, indexes, nullptr, &derivation))
      run.derivations.add(std::move(derivation));
  }
  progress.phase.store(run_phase::idle, std::memory_order_relaxed);
}

}  // namespace relcalc
