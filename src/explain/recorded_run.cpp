// The recorded run: a run whose watcher keeps every rule's derivation and,
// once the rules have run, the whole state, so that nothing is written.
// This file's external interface is just record_run (recorded_run.h).
#include "recorded_run.h"

#include <set>
#include <string_view>
#include <utility>

#include "output_buffer.h"
#include "run.h"

namespace relcalc {

namespace {

// Keeps the derivation of each rule and, after the rule phase, the run.
// Invariant: `run` outlives the recorder.
struct recorder : run_watch {
  static constexpr bool kSources = true;
  static constexpr bool kKeepsRows = true;

  std::set<std::string, std::less<>> asked;
  recorded_run& run;

  recorder(std::span<const std::string> tables, recorded_run& into)
      : asked(tables.begin(), tables.end()), run(into) {}

  bool asks_for(std::string_view name) const { return asked.find(name) != asked.end(); }
  void rule_ends(rule_result& result, const run_state& /*state*/) {
    if (!result.is_rule) return;
    run.derivations.add({result.rule, std::move(result.plan), result.first_row, result.rows,
                         std::move(result.sources)});
  }
  bool rules_ended(run_state& state) {
    run.rules = std::move(state.rules);
    run.store = std::move(state.store);
    run.index = std::move(state.index);
    run.header_lines = std::move(state.header_lines);
    return false;
  }
};

}  // namespace

void record_run(line_reader& in, std::span<const std::string> asked, recorded_run& run) {
  output_buffer nowhere;
  recorder watch(asked, run);
  relcalc::run(in, nowhere, 1, watch);
}

}  // namespace relcalc
