// Finding the row that --explain shows for each pattern, and the notes on
// duplicates. This file's external interface is explain_rows,
// explain_input, explain_text and unexplained_text (explain.h).
#include "explain.h"

#include <cassert>
#include <cstddef>
#include <map>
#include <vector>

#include "derivation_tree.h"
#include "missing_row.h"
#include "ordering.h"
#include "quoted_text.h"

namespace relcalc {

namespace {

constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);

// `text`, lines each with its line end, with the control bytes within each
// line escaped: the notes quote input bytes, which are not to reach a
// terminal as controls.
std::string escaped_lines(std::string_view text) {
  std::string escaped;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end;
    escaped += escaped_controls(text.substr(at, end - at));
    if (end < text.size()) escaped += '\n';
    at = end + 1;
  }
  return escaped;
}

// The first row of `rows` with the bytes of row `r`.
std::size_t first_copy(const row_store& rows, std::size_t r) {
  for (std::size_t s = 0; s < r; ++s)
    if (same_values(rows[s], rows[r])) return s;
  return r;
}

// The row shown for `pattern` in table `t`: the first that matches in the
// order the output writes the table (stored order for an input table), and
// of its identical copies the first appended; kNoRow when none matches. The
// table is ordered only when two matching rows differ, as the order then
// decides between them, and only once: `order` keeps its order for the next
// pattern over the same table.
std::size_t shown_row(const table& t, const row_pattern& pattern, unsigned threads,
                      std::vector<std::size_t>& order) {
  const row_store& rows = t.rows;
  std::size_t first = kNoRow;
  bool differ = false;
  for (std::size_t r = 0; r < rows.size() && !differ; ++r) {
    if (!pattern.matches(rows[r])) continue;
    if (first == kNoRow)
      first = r;
    else
      differ = !same_values(rows[first], rows[r]);
  }
  if (first == kNoRow || t.is_base || !differ) return first;
  if (order.empty())
    order = exchange_order(rows, default_search_kernel(), ordering_threads(rows.size(), threads));
  for (std::size_t r : order)
    if (pattern.matches(rows[r])) return first_copy(rows, r);
  return first;
}

// The notes below a row that rules appended more than once: how often the
// rule of the row shown appended it, and which other rules did too.
std::vector<std::string> copy_notes(const recorded_run& run, std::string_view input_name,
                                    std::size_t t, std::size_t row) {
  std::vector<std::string> notes;
  const row_store& rows = run.store[t].rows;
  const rule_derivation* shown = run.derivations.find(t, row);
  for (const rule_derivation* d : run.derivations.for_table(t)) {
    std::size_t copies = 0;
    for (std::size_t r = d->first_row; r < d->first_row + d->rows; ++r)
      copies += same_values(rows[r], rows[row]) ? 1 : 0;
    if (d == shown && copies > 1)
      notes.push_back("(appended from " + std::to_string(copies) +
                      " combinations; the first is shown)");
    else if (d != shown && copies > 0)
      notes.push_back("(also appended by " + std::string(input_name) + ":" +
                      std::to_string(d->rule + 1) + ", " + std::to_string(copies) +
                      (copies == 1 ? " time)" : " times)"));
  }
  return notes;
}

}  // namespace

bool explain_rows(const recorded_run& run, std::string_view input_name,
                  std::span<const row_pattern> patterns, unsigned threads, std::string& out,
                  std::vector<unexplained>& errors, const text_drain& drain) {
  assert(threads >= 1);
  bool all_found = true;
  bool any_written = false;
  std::map<std::size_t, std::vector<std::size_t>> orders;  // per table ordered so far
  for (const row_pattern& pattern : patterns) {
    auto found = run.index.find(pattern.table);
    const std::size_t row = found == run.index.end() ? kNoRow
                                                     : shown_row(run.store[found->second], pattern,
                                                                 threads, orders[found->second]);
    if (row == kNoRow) {
      unexplained& missing = errors.emplace_back();
      missing.message = escaped_controls("no row " + pattern.text + " in table " + pattern.table);
      std::string notes;
      write_missing_notes(run, input_name, pattern, notes);
      missing.notes = escaped_lines(notes);
      all_found = false;
      continue;
    }
    if (any_written) out += '\n';
    any_written = true;
    const std::vector<std::string> notes = copy_notes(run, input_name, found->second, row);
    write_derivation(run, input_name, found->second, row, notes, out, drain);
  }
  return all_found;
}

bool explain_input(line_reader& in, std::string_view input_name,
                   std::span<const row_pattern> patterns, unsigned threads, std::string& out,
                   std::vector<unexplained>& errors, const text_drain& drain) {
  std::vector<std::string> tables;
  tables.reserve(patterns.size());
  for (const row_pattern& p : patterns) tables.push_back(p.table);
  recorded_run run;
  record_run(in, tables, run);
  if (in.error() != 0) return false;
  return explain_rows(run, input_name, patterns, threads, out, errors, drain);
}

bool explain_text(std::string_view input, std::string_view input_name,
                  std::span<const std::string> rows, std::string& out,
                  std::vector<unexplained>& errors) {
  std::vector<row_pattern> patterns(rows.size());
  bool read = true;
  for (std::size_t p = 0; p < rows.size(); ++p) {
    if (!read_row_pattern(rows[p], patterns[p])) {
      errors.push_back({escaped_controls("invalid row " + rows[p]), ""});
      read = false;
    }
  }
  if (!read) return false;
  line_reader in(input);
  return explain_input(in, input_name, patterns, 1, out, errors);
}

std::string unexplained_text(std::span<const unexplained> errors, std::string_view program) {
  std::string text;
  for (const unexplained& e : errors) {
    text.append(program).append(": ").append(e.message).append("\n");
    text += e.notes;
  }
  return text;
}

}  // namespace relcalc
