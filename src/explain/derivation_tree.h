// The derivation of one row as --explain prints it: the row and where it came
// from, and below it the rows and conditions that made it. This file's
// external interface is row_origin and write_derivation; text_drain is
// explain.h's.
#ifndef RELCALC_DERIVATION_TREE_H_
#define RELCALC_DERIVATION_TREE_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "explain.h"
#include "recorded_run.h"

namespace relcalc {

// Where row `row` of the table at `table` came from, as the tree shows it:
// "at INPUT:LINE" for a row read, "by INPUT:LINE: RULE" for one appended.
std::string row_origin(const recorded_run& run, std::string_view input_name, std::size_t table,
                       std::size_t row);

// Appends to `out` the derivation of row `row` of the table at `table` in
// `run`. A row read from the input shows as the row "at INPUT:LINE"; a row
// that a rule appended as the row "by INPUT:LINE: RULE", and below it, one
// step further down, each atom's row that its combination used, with that row's
// own derivation, what each condition did, and each head column that nothing
// bound. A row that the tree reaches again is shown once more with
// "(see above)" and nothing below it, so the tree has a line per row it
// names, plus the conditions. `notes` are shown below the first line.
// A step down is two more spaces of indent, down to 12 levels; a line below
// that keeps the indent of level 12 and begins with its level, as "[13] ".
// `input_name` names the input in the locations. When `drain` is given, it
// is handed `out` whenever `out` has grown large. REQUIRES: the row exists.
void write_derivation(const recorded_run& run, std::string_view input_name, std::size_t table,
                      std::size_t row, std::span<const std::string> notes, std::string& out,
                      const text_drain& drain = {});

}  // namespace relcalc

#endif  // RELCALC_DERIVATION_TREE_H_
