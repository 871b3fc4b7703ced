// Timing a run's steps as its watcher hears of them. This file's external
// interface is just stats_watch (stats_watch.h).
#include "stats_watch.h"

#include <string>

namespace relcalc {

double stats_watch::seconds_since(clock::time_point from) {
  return std::chrono::duration<double>(clock::now() - from).count();
}

// Sizes both per-rule vectors to the rule count; rule_ends indexes them by result.rule without a
// check, so this must run first.
bool stats_watch::input_read(const run_state& state) {
  stats_.reading_seconds = seconds_since(start_);
  stats_.rules.assign(state.rules.size(), rule_stats());
  stats_.rule_seconds.assign(state.rules.size(), 0);
  // Taken after the assigns, so setting up the vectors counts in neither phase.
  rules_start_ = clock::now();
  return true;
}

// Rules and tables share mark_, so one timed step must end before the next begins.
void stats_watch::rule_begins(std::size_t /*k*/) { mark_ = clock::now(); }

void stats_watch::rule_ends(rule_result& result, const run_state& /*state*/) {
  // Stored before the is_rule test, so an entry that is no rule still gets its time.
  stats_.rule_seconds[result.rule] = seconds_since(mark_);
  if (!result.is_rule) return;
  rule_stats& s = stats_.rules[result.rule];
  s.is_rule = true;
  s.head_text = std::string(result.head_text);
  s.head = result.plan.head;
  for (const atom_plan& atom : result.plan.atoms) s.atom_rows.push_back(atom.rows);
  s.combinations = result.combinations;
  s.rows = result.rows;
}

bool stats_watch::rules_ended(run_state& /*state*/) {
  stats_.rules_seconds = seconds_since(rules_start_);
  results_start_ = clock::now();
  return true;
}

void stats_watch::table_begins(std::size_t t, const table& rows) {
  // The later table calls ignore their index and fill back(), so tables must come one at a time.
  stats_.tables.push_back({t, rows.rows.size(), rows.columns.size(), {}, 0, 0});
  mark_ = clock::now();
}

void stats_watch::table_ordered(std::size_t /*t*/, const ordering_stats& how) {
  table_stats& s = stats_.tables.back();
  s.ordering = how;
  s.ordering_seconds = seconds_since(mark_);
  // run_ends subtracts this sum from the results phase.
  stats_.ordering_seconds += s.ordering_seconds;
  // Restarts the clock, so that writing_seconds leaves out the ordering.
  mark_ = clock::now();
}

void stats_watch::table_written(std::size_t /*t*/) {
  stats_.tables.back().writing_seconds = seconds_since(mark_);
}

void stats_watch::run_ends(const run_state& state) {
  for (const table& t : state.store) stats_.table_names.push_back(t.name);
  // The results phase less its orderings: the tables written, and the
  // output flushed.
  stats_.writing_seconds = seconds_since(results_start_) - stats_.ordering_seconds;
}

}  // namespace relcalc
