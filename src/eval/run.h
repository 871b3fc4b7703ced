// One whole run over an input, from the first input line to the last output
// line: the echo, the rule phase and the derived tables. This file's external
// interface is run_hooks, run and run_on_text.
#ifndef RELCALC_RUN_H_
#define RELCALC_RUN_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "evaluation.h"
#include "line_reader.h"
#include "output_buffer.h"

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
// hooks->after_rules is called. REQUIRES: threads >= 1.
void run(line_reader& in, output_buffer& out, std::vector<rule_report>* reports = nullptr,
         unsigned threads = 1, const run_hooks& hooks = {});

// Runs over an input held in memory and returns the output's bytes.
std::string run_on_text(std::string_view input);

}  // namespace relcalc

#endif  // RELCALC_RUN_H_
