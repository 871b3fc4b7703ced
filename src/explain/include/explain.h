// --explain: for each row asked about, the derivation of the first row that
// matches it, or a message with notes when none does. This file's external
// interface is unexplained, explain_rows, explain_input and explain_text.
#ifndef RELCALC_EXPLAIN_H_
#define RELCALC_EXPLAIN_H_

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "line_reader.h"
#include "recorded_run.h"
#include "row_pattern.h"

namespace relcalc {

// Takes text gathered so far, such as to write it out; it may leave the
// string empty, and the text that follows is appended to what it leaves.
using text_drain = std::function<void(std::string&)>;

// What is said of a row that cannot be explained: a message, which the
// program prints after its name ("no row ROW in table T"), and the lines of
// notes below it, each "  note: ..." with its line end.
struct unexplained {
  std::string message;
  std::string notes;
};

// Explains each of `patterns` over `run`, in order. For the first row that
// matches a pattern (in the order the output writes a derived table, in
// stored order for an input table), appends its derivation (derivation_tree.h)
// to `out`, an empty line between two; for a pattern that matches none,
// appends "no row ROW in table T" and its notes (missing_row.h) to `errors`.
// A derived table is ordered, on up to `threads` threads, only when the rows
// that match differ. `input_name` names the input in locations. When
// `drain` is given, it is handed `out` whenever `out` has grown large, so
// that a deep tree need not be held whole. Returns true when every pattern
// matched a row. REQUIRES: threads >= 1.
bool explain_rows(const recorded_run& run, std::string_view input_name,
                  std::span<const row_pattern> patterns, unsigned threads, std::string& out,
                  std::vector<unexplained>& errors, const text_drain& drain = {});

// Reads `in`, evaluates its rules keeping where every row came from, and
// explains each of `patterns` as explain_rows does. Returns false, having
// explained nothing, when `in` could not be read (its error() tells why), and
// false when a pattern matched no row.
bool explain_input(line_reader& in, std::string_view input_name,
                   std::span<const row_pattern> patterns, unsigned threads, std::string& out,
                   std::vector<unexplained>& errors, const text_drain& drain = {});

// Runs the rules of `input`, held in memory, and explains each of `rows`,
// written as table(value,...), as explain_input does, on one thread; a row
// written otherwise gives "invalid row ROW" in `errors`. Returns true when
// every row was read and found.
bool explain_text(std::string_view input, std::string_view input_name,
                  std::span<const std::string> rows, std::string& out,
                  std::vector<unexplained>& errors);

// `errors` as the program named `program` prints them: each message after
// the name and a colon, on a line of its own, followed by its notes.
std::string unexplained_text(std::span<const unexplained> errors, std::string_view program);

}  // namespace relcalc

#endif  // RELCALC_EXPLAIN_H_
