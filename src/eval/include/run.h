// One whole run over an input, from the first input line to the last output
// line: the echo, the rule phase and the derived tables, told to a watcher
// as they happen. This file's external interface is run and run_on_text.
#ifndef RELCALC_RUN_H_
#define RELCALC_RUN_H_

#include <cassert>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "evaluation.h"
#include "line_reader.h"
#include "output_buffer.h"
#include "results.h"
#include "run_watch.h"

namespace relcalc {

// The parts of run() that do not depend on its watcher.
namespace run_parts {

// Reads and echoes the rules and tables of `in` into `state`. The rows of a
// table read are kept when a rule reads it or `asks_for` names it. Returns,
// for each rule line, the tables read that no later rule reads.
std::vector<std::vector<std::size_t>> read_input(
    line_reader& in, output_buffer& out, const std::function<bool(std::string_view)>& asks_for,
    run_state& state);

// The rule phase: the column indexes its rules share, and the tables read
// that each rule line is the last to read.
class rule_phase {
 public:
  // Begins the rule phase over the rules of `state`; read_last_by[k] lists
  // the tables read that no rule after line k reads.
  rule_phase(const run_state& state, std::vector<std::vector<std::size_t>> read_last_by);
  ~rule_phase();
  rule_phase(const rule_phase&) = delete;
  rule_phase& operator=(const rule_phase&) = delete;

  // Evaluates rule line `k`, recording what `wants` asks for, on up to
  // `threads` threads. REQUIRES: threads >= 1.
  rule_result evaluate(run_state& state, std::size_t k, rule_wants wants, unsigned threads);
  // Gives back the rows, and the indexes, of the tables read that no rule
  // after line `k` reads.
  void give_back(run_state& state, std::size_t k);

 private:
  std::unique_ptr<index_cache> indexes_;
  std::vector<std::vector<std::size_t>> read_last_by_;
};

// Gives back every table read before the derived tables are written.
void begin_results(run_state& state);

// Records that the run is over.
void end_run();

}  // namespace run_parts

// Reads and echoes the input, evaluates every rule in order, then writes the
// derived tables, ordering large ones on up to `threads` threads, telling
// `watch` of each step (run_watch.h); a watcher can end the run after the
// input is read or after the rules have run, with nothing more written.
// Stream errors are left in `in` and `out` for the caller. REQUIRES:
// threads >= 1.
template <typename Watch>
void run(line_reader& in, output_buffer& out, unsigned threads, Watch& watch) {
  assert(threads >= 1);
  if constexpr (Watch::kLines) in.watch([&watch](std::string_view line) { watch.line_read(line); });
  run_state state;
  std::vector<std::vector<std::size_t>> read_last_by = run_parts::read_input(
      in, out, [&watch](std::string_view name) { return watch.asks_for(name); }, state);
  if constexpr (Watch::kLines) in.watch({});
  if (!watch.input_read(state)) return run_parts::end_run();
  {
    run_parts::rule_phase rules(state, std::move(read_last_by));
    for (std::size_t k = 0; k < state.rules.size(); ++k) {
      watch.rule_begins(k);
      rule_result result = rules.evaluate(state, k, {Watch::kSources, Watch::kEmptySets}, threads);
      watch.rule_ends(result, state);
      if constexpr (!Watch::kKeepsRows) rules.give_back(state, k);
    }
  }
  if (!watch.rules_ended(state)) return run_parts::end_run();
  run_parts::begin_results(state);
  write_results(state.store, out, threads, watch);
  run_parts::end_run();
  out.flush();
  watch.run_ends(state);
}

// Reads and echoes the input, evaluates every rule and writes the derived
// tables, watched by nobody.
inline void run(line_reader& in, output_buffer& out, unsigned threads = 1) {
  run_watch nobody;
  run(in, out, threads, nobody);
}

// Runs over an input held in memory and returns the output's bytes.
std::string run_on_text(std::string_view input);

}  // namespace relcalc

#endif  // RELCALC_RUN_H_
