// The playground's check and run over an input in memory, and the span of
// each finding. This file's external interface is check_text and run_text
// (playground.h).
#include "playground.h"

#include <string>
#include <vector>

#include "evaluation.h"
#include "evaluation_checks.h"
#include "input_checks.h"
#include "line_reader.h"
#include "output_buffer.h"
#include "run.h"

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

// The findings of `found` in input order, each with its span in `input`.
std::vector<finding> with_spans(diagnostics& found, std::string_view input) {
  found.sort();
  std::vector<finding> out;
  out.reserve(found.all().size());
  // The findings come in line order, so one pass over the lines finds them.
  line_reader lines(input);
  std::string_view line;
  std::size_t number = 0;
  for (const diagnostic& d : found.all()) {
    while (number < d.line && lines.next(line)) ++number;
    const std::string_view text = number == d.line ? line : std::string_view();
    out.push_back({d, span_length(text, d.column - 1)});
  }
  return out;
}

}  // namespace

playground_result check_text(std::string_view input) {
  diagnostics found;
  input_checker checker(found);
  line_reader in(input);
  for (std::string_view line; in.next(line);) checker.add_line(line);
  checker.finish();
  playground_result result;
  result.findings = with_spans(found, input);
  return result;
}

playground_result run_text(std::string_view input) {
  diagnostics found;
  input_checker checker(found);
  line_reader in(input);
  in.watch([&checker](std::string_view line) { checker.add_line(line); });
  playground_result result;
  output_buffer out(&result.output);
  std::vector<rule_report> reports;
  run_hooks hooks;
  hooks.after_reading = [&] {
    result.echo_size = out.size();
    return true;
  };
  run(in, out, &reports, 1, hooks);
  checker.finish();
  check_evaluation(checker.rules(), reports, found);
  result.findings = with_spans(found, input);
  return result;
}

}  // namespace relcalc
