// A run kept whole after its rule phase, to look into afterwards: every row,
// and where each appended row came from. This file's external interface is
// recorded_run and record_run.
#ifndef RELCALC_RECORDED_RUN_H_
#define RELCALC_RECORDED_RUN_H_

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "derivation_log.h"
#include "line_reader.h"
#include "run_watch.h"

namespace relcalc {

// A run after its rule phase, with everything kept that tells why a row is
// there. Invariant: rules, store, index and header_lines are as run_state
// describes them (run_watch.h); every row a rule appended has its derivation
// in `derivations`, every other row was read.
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
void record_run(line_reader& in, std::span<const std::string> asked, recorded_run& run);

}  // namespace relcalc

#endif  // RELCALC_RECORDED_RUN_H_
