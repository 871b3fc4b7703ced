// The playground's check, run and explanation over an input in memory, and
// the span of each finding. This file's external interface is check_text,
// run_text and explain_row (playground.h).
#include "playground.h"

#include <string>
#include <utility>
#include <vector>

#include "explain.h"
#include "input_checks.h"
#include "line_reader.h"
#include "output_buffer.h"
#include "run.h"
#include "warned_run.h"

namespace relcalc {

namespace {

// The bytes a finding at byte `offset` of `line` marks: the word there, up to
// the next comma, parenthesis, space or the line's end; one byte where the
// finding stands on such a byte or at the end.
std::size_t span_length(std::string_view line, std::size_t offset) {
  if (offset >= line.size()) return 1;
  const std::size_t end = line.find_first_of(",() ", offset);
  const std::size_t stop = end == std::string_view::npos ? line.size() : end;
  return stop > offset ? stop - offset : 1;
}

// Appends the current batch of `found` to `out`, each finding with its span
// in `input`, then its left-out counts, and ends the batch.
void take_batch(diagnostics& found, std::string_view input, std::vector<finding>& out) {
  // The batch comes in line order, so one pass over the lines finds them.
  line_reader lines(input);
  std::string_view line;
  std::size_t number = 0;
  for (diagnostic& d : found.batch()) {
    while (number < d.line && lines.next(line)) ++number;
    const std::string_view text = number == d.line ? line : std::string_view();
    const std::size_t length = span_length(text, d.column - 1);
    out.push_back({std::move(d), length});
  }
  for (auto& [name, more] : found.batch_more()) {
    finding left_out;
    left_out.where.name = std::move(name);
    left_out.more = more;
    out.push_back(std::move(left_out));
  }
  found.take_text({});
}

// What the page learns of a run besides its output: as each part of the run
// begins, what the run is doing (when `on_part` is set), and each derived
// table's name and rows. Invariant: `on_part` and `result` outlive the
// watcher.
struct page_watch : run_watch {
  const part_watch& on_part;
  playground_result& result;

  page_watch(const part_watch& watch, playground_result& into) : on_part(watch), result(into) {}

  bool input_read(const run_state& state) {
    const std::size_t rules = state.rules.size();
    if (on_part) on_part("evaluating " + std::to_string(rules) + (rules == 1 ? " rule" : " rules"));
    return true;
  }
  bool rules_ended(run_state& /*state*/) {
    if (on_part) on_part("ordering and writing the derived tables");
    return true;
  }
  void table_begins(std::size_t /*t*/, const table& rows) {
    result.tables.push_back({rows.name, rows.rows.size()});
  }
};

}  // namespace

playground_result check_text(std::string_view input) {
  diagnostics found;
  input_checker checker(found);
  line_reader in(input);
  for (std::string_view line; in.next(line);) checker.add_line(line);
  checker.finish();
  playground_result result;
  take_batch(found, input, result.findings);
  return result;
}

// The findings come as relcalc --warn prints them: those of the text once
// the input is read, those of the evaluation once every rule has run.
playground_result run_text(std::string_view input, const part_watch& on_part) {
  line_reader in(input);
  playground_result result;
  output_buffer out(&result.output);
  warn_watch warned({}, [&](diagnostics& found, warn_batch batch) {
    if (batch == warn_batch::text) result.echo_size = out.size();
    take_batch(found, input, result.findings);
    return true;
  });
  page_watch page(on_part, result);
  watch_pair<warn_watch, page_watch> both{warned, page};
  run(in, out, 1, both);
  return result;
}

explanation explain_row(std::string_view input, std::string_view row) {
  const std::string rows[] = {std::string(row)};
  explanation result;
  std::vector<unexplained> errors;
  result.found = explain_text(input, "input", rows, result.text, errors);
  // The page shows what relcalc --explain would print on standard error.
  if (!result.found) result.text = unexplained_text(errors, "relcalc");
  return result;
}

}  // namespace relcalc
