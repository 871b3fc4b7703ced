// One whole run over an input, from the first input line to the last output
// line: the echo, the rule phase and the derived tables; and a run kept whole
// to look into afterwards. This file's external interface is run_hooks, run,
// run_on_text, recorded_run and run_recorded.
#ifndef RELCALC_RUN_H_
#define RELCALC_RUN_H_

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "derivation_log.h"
#include "evaluation.h"
#include "input.h"
#include "line_reader.h"
#include "output_buffer.h"
#include "run_stats.h"
#include "table.h"

namespace relcalc {

// What a caller does between the phases of a run. Each hook that is set
// returns false to end the run there, with nothing more written.
struct run_hooks {
  std::function<bool()> after_reading;  // the input is read and echoed, no rule has run
  std::function<bool()> after_rules;    // every rule has run, no derived table is written
};

// Reads and echoes the input, evaluates every rule in order, then writes the
// derived tables, ordering large ones on up to `threads` threads. Stream
// errors are left in `in` and `out` for the caller. When `reports` is given,
// it receives one report per rule line, in order, complete when
// hooks->after_rules is called; when `stats` is given, what each rule, each
// table and each phase cost. REQUIRES: threads >= 1.
void run(line_reader& in, output_buffer& out, std::vector<rule_report>* reports = nullptr,
         unsigned threads = 1, const run_hooks& hooks = {}, run_stats* stats = nullptr);

// Runs over an input held in memory and returns the output's bytes.
std::string run_on_text(std::string_view input);

// A run after its rule phase, with everything kept that tells why a row is
// there. Invariant: the first header_lines.size() tables of the store are
// the tables read, in order, and header_lines[t] is the line number of table
// t's header, so that its row r read from the input stands on line
// header_lines[t] + 1 + r; every row a rule appended has its derivation in
// `derivations`, every other row was read.
struct recorded_run {
  rule_list rules;  // rule line k stands on line k + 1
  table_store store;
  name_index index;
  std::vector<std::size_t> header_lines;
  derivation_log derivations;
};

// Reads the input and evaluates every rule in order, recording where every
// appended row came from; writes nothing and orders nothing. The rows of a
// table read are kept when a rule reads the table or `asked` names it, and
// are never given back. A stream error is left in `in` for the caller.
void run_recorded(line_reader& in, std::span<const std::string> asked, recorded_run& run);

}  // namespace relcalc

#endif  // RELCALC_RUN_H_
