// What the playground page asks of relcalc, over an input held in memory:
// the findings of a check, a whole run with the findings of --warn, and why a
// row is there. This
// file's external interface is finding, playground_result, check_text,
// run_text, explanation and explain_row.
#ifndef RELCALC_PLAYGROUND_H_
#define RELCALC_PLAYGROUND_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"

namespace relcalc {

// One finding with the span of the input that it is about, or, where `more`
// is not 0, the word that `more` findings of the kind `where.name` were left
// out, as relcalc's "... and N more like this" line says. Invariant:
// `length` >= 1 bytes from `where.column`, within the line unless the line
// ends at the column.
struct finding {
  diagnostic where;
  std::size_t length = 1;
  std::size_t more = 0;
};

// A derived table as the output writes it: its header's name and its rows,
// one line each, an empty value's line empty too.
struct derived_table {
  std::string name;
  std::size_t rows = 0;
};

// The answer to one request. Invariant: echo_size <= output.size(); the
// findings come in relcalc's batches (those of the text, then those of the
// evaluation), each in input order and then its left-out counts; `tables`
// lists the derived tables in the order the output writes them.
struct playground_result {
  std::string output;         // the output bytes; empty after a check
  std::size_t echo_size = 0;  // the first bytes of output that echo the input
  std::vector<finding> findings;
  std::vector<derived_table> tables;
};

// The findings of `input` without evaluating it, as relcalc --check gives.
playground_result check_text(std::string_view input);

// Told, as each part of a long run begins, what the run is doing, in words
// that a status line shows: "evaluating 3 rules", then "ordering and writing
// the derived tables".
using part_watch = std::function<void(std::string_view doing)>;

// Runs `input` on one thread and returns its output with the findings of
// relcalc --warn; `on_part`, if given, is told as each part begins.
playground_result run_text(std::string_view input, const part_watch& on_part = {});

// What relcalc --explain=ROW says of `row`, written as table(value,...), in a
// run of `input` named "input": the row's derivation when `found`, else why
// there is no such row.
struct explanation {
  bool found = false;
  std::string text;
};

// Explains `row` in a run of `input`.
explanation explain_row(std::string_view input, std::string_view row);

}  // namespace relcalc

#endif  // RELCALC_PLAYGROUND_H_
