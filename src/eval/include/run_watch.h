// What a run tells whoever watches it: the input read, each rule begun and
// ended with the rows it appended (and their sources, when asked), each
// derived table ordered and written, the run's end. A watcher is a class
// with the members of run_watch, which it takes from run_watch, hiding those
// it needs; the run is a template over the watcher, so what nobody watches
// costs nothing. This file's external interface is run_state, run_watch and
// watch_pair.
#ifndef RELCALC_RUN_WATCH_H_
#define RELCALC_RUN_WATCH_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "evaluation.h"
#include "input.h"
#include "ordering_stats.h"
#include "table.h"

namespace relcalc {

// What a run has read and derived. Invariant: the first header_lines.size()
// tables of the store are the tables read, in order, and header_lines[t] is
// the line number of table t's header, so that its row r read from the
// input stands on line header_lines[t] + 1 + r; rule line k stands on line
// k + 1.
struct run_state {
  rule_list rules;
  table_store store;
  name_index index;
  std::vector<std::size_t> header_lines;
};

// The watcher that hears everything and does nothing; the events in the
// order a run gives them. A watcher's events may not change the tables, but
// where an event says so.
struct run_watch {
  // Every input line is handed to line_read as it is read.
  static constexpr bool kLines = false;
  // rule_result::sources is filled.
  static constexpr bool kSources = false;
  // rule_result::empty_sets is filled.
  static constexpr bool kEmptySets = false;
  // table_ordered receives what each ordering did, not a default-made
  // record.
  static constexpr bool kOrderings = false;
  // The rows of the tables read are kept to the run's end, not given back
  // after the last rule that reads them.
  static constexpr bool kKeepsRows = false;

  // True when the rows of the input table `name` are to be read although
  // no rule reads them.
  bool asks_for(std::string_view /*name*/) const { return false; }
  // A line of the input (without its line end), as it is read and echoed.
  void line_read(std::string_view /*line*/) {}
  // The input is read and echoed; no rule has run. False ends the run there.
  bool input_read(const run_state& /*state*/) { return true; }
  // Rule line `k` is about to be evaluated.
  void rule_begins(std::size_t /*k*/) {}
  // Rule line result.rule was evaluated, leaving the tables as `state`
  // holds them; the watcher may take the result's plan and sources.
  void rule_ends(rule_result& /*result*/, const run_state& /*state*/) {}
  // Every rule has run; no derived table is written. False ends the run
  // there, and the watcher may then take the state.
  bool rules_ended(run_state& /*state*/) { return true; }
  // The derived table at `t` of the store is about to be ordered.
  void table_begins(std::size_t /*t*/, const table& /*rows*/) {}
  // The derived table at `t` is ordered, as `how` tells, and about to be
  // written.
  void table_ordered(std::size_t /*t*/, const ordering_stats& /*how*/) {}
  // The derived table at `t` is written and its rows given back.
  void table_written(std::size_t /*t*/) {}
  // The whole output is written and flushed.
  void run_ends(const run_state& /*state*/) {}
};

// Two watchers as one: each event goes to `first`, then to `second`; a run
// ends where either asks, and records what either wants. Invariant: both
// outlive the pair.
template <typename First, typename Second>
struct watch_pair {
  static constexpr bool kLines = First::kLines || Second::kLines;
  static constexpr bool kSources = First::kSources || Second::kSources;
  static constexpr bool kEmptySets = First::kEmptySets || Second::kEmptySets;
  static constexpr bool kOrderings = First::kOrderings || Second::kOrderings;
  static constexpr bool kKeepsRows = First::kKeepsRows || Second::kKeepsRows;

  First& first;
  Second& second;

  bool asks_for(std::string_view name) const {
    return first.asks_for(name) || second.asks_for(name);
  }
  void line_read(std::string_view line) {
    if constexpr (First::kLines) first.line_read(line);
    if constexpr (Second::kLines) second.line_read(line);
  }
  bool input_read(const run_state& state) {
    const bool go_on = first.input_read(state);
    return second.input_read(state) && go_on;
  }
  void rule_begins(std::size_t k) {
    first.rule_begins(k);
    second.rule_begins(k);
  }
  void rule_ends(rule_result& result, const run_state& state) {
    first.rule_ends(result, state);
    second.rule_ends(result, state);
  }
  bool rules_ended(run_state& state) {
    const bool go_on = first.rules_ended(state);
    return second.rules_ended(state) && go_on;
  }
  void table_begins(std::size_t t, const table& rows) {
    first.table_begins(t, rows);
    second.table_begins(t, rows);
  }
  void table_ordered(std::size_t t, const ordering_stats& how) {
    first.table_ordered(t, how);
    second.table_ordered(t, how);
  }
  void table_written(std::size_t t) {
    first.table_written(t);
    second.table_written(t);
  }
  void run_ends(const run_state& state) {
    first.run_ends(state);
    second.run_ends(state);
  }
};

}  // namespace relcalc

#endif  // RELCALC_RUN_WATCH_H_
