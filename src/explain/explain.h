// --explain: for each row asked about, the derivation of the first row that
// matches it, or a message with notes when none does. This file's external
// interface is explain_rows and explain_text.
#ifndef RELCALC_EXPLAIN_H_
#define RELCALC_EXPLAIN_H_

#include <span>
#include <string>
#include <string_view>

#include "derivation_tree.h"
#include "row_pattern.h"
#include "run.h"

namespace relcalc {

// Explains each of `patterns` over `run`, in order. For the first row that
// matches a pattern (in the order the output writes a derived table, in
// stored order for an input table), appends its derivation (derivation_tree.h)
// to `out`, an empty line between two; for a pattern that matches none,
// appends "relcalc: no row ROW in table T" and its notes (missing_row.h) to
// `errors`. A derived table is ordered, on up to `threads` threads, only when
// the rows that match differ. `input_name` names the input in locations.
// When `drain` is given, it is handed `out` whenever `out` has grown large,
// so that a deep tree need not be held whole. Returns true when every
// pattern matched a row. REQUIRES: threads >= 1.
bool explain_rows(const recorded_run& run, std::string_view input_name,
                  std::span<const row_pattern> patterns, unsigned threads, std::string& out,
                  std::string& errors, const text_drain& drain = {});

// Runs the rules of `input`, held in memory, and explains each of `rows`,
// written as table(value,...), as explain_rows does; a row written otherwise
// gives "relcalc: invalid row ROW" in `errors`. Returns true when every row
// was read and found.
bool explain_text(std::string_view input, std::string_view input_name,
                  std::span<const std::string> rows, std::string& out, std::string& errors);

}  // namespace relcalc

#endif  // RELCALC_EXPLAIN_H_
