// The parts of a run's three phases that do not depend on who watches it:
// the input read with the last reader of each table, the rows given back,
// and the progress recorded. This file's external interface is run_parts
// and run_on_text (run.h).
#include "run.h"

#include <cassert>
#include <map>
#include <string>
#include <utility>

#include "freed_memory.h"
#include "index_cache.h"
#include "input.h"
#include "rule_syntax.h"
#include "run_progress.h"

namespace relcalc {

namespace {

// Once a run's input holds kInputValues values or a rule's table
// kTableValues, every block of kBlockApart bytes or more is kept apart from
// the heap (freed_memory.cpp): the row stores then grow by mremap, without a
// copy and without holding the old block beside the new, and what a phase
// frees is given back before the next one allocates. Measured
// (bench/README.md): the 10^5-row self-join's peak 19.7 to 16.7 MB, the
// three-way join's 22.3 to 19.0 MB, the 10^6-row self-join's 128.9 to
// 125.6 MB, for up to 3 % more processor time (the 10^6-row filter), as
// fresh pages fault where freed ones were used again. Below, the faults
// cost more than the bytes are worth: 50,000 one-column rows took 8 % longer
// with blocks apart from the start, for 1.3 MB less.
constexpr std::size_t kBlockApart = std::size_t{128} << 10;
constexpr std::size_t kInputValues = std::size_t{1} << 17;
constexpr std::size_t kTableValues = std::size_t{1} << 20;

// The number of values in `rows`.
std::size_t values_of(const row_store& rows) {
  return rows.size() > 0 ? rows.size() * rows[0].size() : 0;
}

// Keeps large blocks apart from now on where `values` reach `many`.
void keep_blocks_apart_if(std::size_t values, std::size_t many) {
  if (values >= many) give_back_freed_blocks(kBlockApart);
}

}  // namespace

namespace run_parts {

std::vector<std::vector<std::size_t>> read_input(
    line_reader& in, output_buffer& out, const std::function<bool(std::string_view)>& asks_for,
    run_state& state) {
  current_progress().phase.store(run_phase::reading, std::memory_order_relaxed);
  state.rules = read_rules(in, out);
  // The last rule that reads each relation: a table's rows are kept only
  // when a rule reads them, and given back after the last one has.
  std::map<std::string, std::size_t, std::less<>> last_reader;
  for (std::size_t k = 0; k < state.rules.size(); ++k)
    for_each_atom_relation(state.rules[k], [&](std::string_view name) {
      last_reader.insert_or_assign(std::string(name), k);
    });
  read_tables(
      in, out,
      [&](std::string_view name) {
        return last_reader.find(name) != last_reader.end() || asks_for(name);
      },
      state.store, state.index, &state.header_lines);
  std::size_t values = 0;
  for (const table& t : state.store) values += values_of(t.rows);
  keep_blocks_apart_if(values, kInputValues);
  std::vector<std::vector<std::size_t>> read_last_by(state.rules.size());
  for (const auto& [name, k] : last_reader) {
    auto found = state.index.find(name);
    if (found != state.index.end() && !asks_for(name)) read_last_by[k].push_back(found->second);
  }
  return read_last_by;
}

rule_phase::rule_phase(const run_state& state, std::vector<std::vector<std::size_t>> read_last_by)
    : indexes_(std::make_unique<index_cache>()), read_last_by_(std::move(read_last_by)) {
  assert(read_last_by_.size() == state.rules.size());
  run_progress& progress = current_progress();
  progress.rules.store(state.rules.size(), std::memory_order_relaxed);
  progress.rows_derived.store(0, std::memory_order_relaxed);
  progress.phase.store(run_phase::rules, std::memory_order_relaxed);
}

rule_phase::~rule_phase() = default;

rule_result rule_phase::evaluate(run_state& state, std::size_t k, rule_wants wants,
                                 unsigned threads) {
  current_progress().rule.store(k + 1, std::memory_order_relaxed);
  rule_result result =
      evaluate_rule(state.rules[k], k, state.store, state.index, *indexes_, wants, threads);
  if (result.rows > 0)
    keep_blocks_apart_if(values_of(state.store[result.plan.head].rows), kTableValues);
  return result;
}

void rule_phase::give_back(run_state& state, std::size_t k) {
  for (std::size_t t : read_last_by_[k]) {
    state.store[t].rows.release();
    indexes_->forget(t);
  }
}

void begin_results(run_state& state) {
  for (table& t : state.store)
    if (t.is_base) t.rows.release();
}

void end_run() { current_progress().phase.store(run_phase::idle, std::memory_order_relaxed); }

}  // namespace run_parts

std::string run_on_text(std::string_view input) {
  std::string output;
  line_reader in(input);
  output_buffer out(&output);
  run(in, out);
  return output;
}

}  // namespace relcalc
