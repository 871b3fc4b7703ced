// relcalc's command line: its options and operands read into a command and
// checked there, so that every usage error is known before any file is
// opened, and the texts of --help and --version. This file's external
// interface is relcalc_command and parse_relcalc_command.
#ifndef RELCALC_RELCALC_COMMAND_H_
#define RELCALC_RELCALC_COMMAND_H_

#include <string>
#include <vector>

#include "command_outcome.h"
#include "diagnostics.h"
#include "progress_reporter.h"
#include "row_pattern.h"

namespace relcalc {

// What relcalc's command line asks for. Invariant: when outcome.kind is
// command_kind::run, `input` is set, `output` is set unless `check` or
// `explain` is; with `check` or `explain`, none of `warn`, `stats` and
// `stats_json` is set, nor the other of the two; threads is at least 1 and at
// most the usable processors (usable_cpus) unless `check`.
struct relcalc_command {
  command_outcome outcome;
  bool check = false;                // --check: only check the input, write no output
  bool warn = false;                 // --warn: run, and print the findings as well
  bool werror = false;               // -Werror: with --warn, a finding fails the run
  finding_options findings;          // -Wno-NAME, -WNAME and --max-findings
  std::vector<row_pattern> explain;  // --explain=ROW: explain these, write no output
  bool stats = false;                // --stats: print the run's costs
  std::string stats_json;            // --stats-json=FILE: write them to FILE as JSON
  double lock_timeout = -1;          // --lock-timeout=SECONDS, or -1 to wait for good
  unsigned threads = 0;
  progress_reporter::mode progress = progress_reporter::mode::terminal;
  std::string input;   // the INPUT operand
  std::string output;  // the OUTPUT operand
};

// Reads and checks relcalc's command line `argv[1]` to `argv[argc - 1]`.
relcalc_command parse_relcalc_command(int argc, const char* const* argv);

}  // namespace relcalc

#endif  // RELCALC_RELCALC_COMMAND_H_
