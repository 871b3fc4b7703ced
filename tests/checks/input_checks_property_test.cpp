// Property test: what a finding says about a rule, the evaluation does. On
// random inputs, a rule said to read or match no rows derives none; an item
// said to test nothing can be removed without changing the output; a
// variable said to join nothing can be renamed in one place without changing
// the rows derived, where the renaming keeps the order of the atoms; and a
// short row whose missing values are said to read as empty derives what the
// row written with those empty values derives. The inputs hold atoms with
// fewer terms than their tables have columns and rows that end with a comma,
// which read as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "condition.h"
#include "diagnostics.h"
#include "input_checks.h"
#include "line_reader.h"
#include "output_buffer.h"
#include "random_input.h"
#include "rule_syntax.h"
#include "run.h"
#include "warned_run.h"

namespace relcalc {
namespace {

// An input's findings from the input alone, and its run with reports.
struct checked_run {
  std::vector<diagnostic> found;
  std::vector<std::string> rules;
  std::vector<rule_report> reports;
  std::string output;
};

checked_run check_and_run(std::string_view input) {
  checked_run r;
  // The text's findings are kept; the evaluation's are left out.
  warn_watch warned({{}, 0}, [&r](diagnostics& found, warn_batch batch) {
    if (batch == warn_batch::text) r.found = found.batch();
    return true;
  });
  line_reader in(input);
  output_buffer out(&r.output);
  run(in, out, 1, warned);
  r.rules = warned.rules();
  r.reports = warned.reports();
  return r;
}

// The output after the echo of the first `rules` lines.
std::string after_rules(const std::string& output, std::size_t rules) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < rules && at < output.size(); ++i) at = output.find('\n', at) + 1;
  return output.substr(std::min(at, output.size()));
}

// The lines of `text`, sorted.
std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The output after the echo of `input`, whose last line is no empty line:
// the derived tables.
std::string derived_part(const std::string& output, const std::string& input) {
  return after_rules(output,
                     static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n')));
}

// `input` with line `line` (from 1) replaced by `text`.
std::string with_line(const std::string& input, std::size_t line, const std::string& text) {
  std::size_t begin = 0;
  for (std::size_t i = 1; i < line; ++i) begin = input.find('\n', begin) + 1;
  std::size_t end = input.find('\n', begin);
  return input.substr(0, begin) + text + input.substr(end);
}

// `rule` without the body item that begins at byte `at`, and the comma that
// separates it from its neighbour.
std::string without_item(std::string_view rule, std::size_t at) {
  std::string_view head, body;
  split_rule(rule, head, body);
  std::size_t body_at = static_cast<std::size_t>(body.data() - rule.data());
  for (std::string_view item : split_body(body)) {
    std::size_t begin = static_cast<std::size_t>(item.data() - rule.data());
    if (begin != at) continue;
    std::size_t end = begin + item.size();
    if (begin > body_at)
      --begin;
    else if (end < rule.size())
      ++end;
    return std::string(rule.substr(0, begin)) + std::string(rule.substr(end));
  }
  ADD_FAILURE() << "no item at " << at << " in " << rule;
  return std::string(rule);
}

// True when a condition of `rule` names `variable` on its left side.
bool has_condition_on(std::string_view rule, std::string_view variable) {
  std::string_view head, body;
  split_rule(rule, head, body);
  for (std::string_view item : split_body(body)) {
    condition c;
    if (!is_atom(item) && split_condition(item, c) && c.left == variable) return true;
  }
  return false;
}

// The position of each body item of `rule` in the body's item order.
std::vector<std::size_t> item_ranks(std::string_view rule) {
  std::string_view head, body;
  split_rule(rule, head, body);
  std::vector<std::string_view> items = split_body(body);
  std::vector<std::string_view> ordered = items;
  order_items(ordered);
  std::vector<std::size_t> ranks;
  ranks.reserve(items.size());
  for (std::string_view item : items)
    ranks.push_back(static_cast<std::size_t>(std::find(ordered.begin(), ordered.end(), item) -
                                             ordered.begin()));
  return ranks;
}

bool says(const diagnostic& d, std::string_view words) {
  return d.message.find(words) != std::string::npos;
}

TEST(InputChecksProperty, FindingsSayWhatTheEvaluationDoes) {
  int seeds = relcalc_test::seed_count();
  int no_rows = 0, tests_nothing = 0, joins_nothing = 0, read_empty = 0;  // the claims verified
  for (int seed = 0; seed < seeds; ++seed) {
    std::string input = relcalc_test::input_maker(static_cast<unsigned>(seed)).make();
    checked_run r = check_and_run(input);
    for (const diagnostic& d : r.found) {
      if (d.line > r.rules.size()) continue;
      const std::string& rule = r.rules[d.line - 1];
      std::string context = "seed " + std::to_string(seed) + ", line " + std::to_string(d.line) +
                            ": " + d.message + "\n" + input;
      if (says(d, "reads no rows") || says(d, "has no rows") || says(d, "matches no row") ||
          says(d, "holds for no row")) {
        EXPECT_EQ(r.reports[d.line - 1].rows, 0u) << context;
        ++no_rows;
      } else if (says(d, "tests nothing")) {
        std::string changed = with_line(input, d.line, without_item(rule, d.column - 1));
        checked_run without = check_and_run(changed);
        EXPECT_EQ(after_rules(without.output, r.rules.size()),
                  after_rules(r.output, r.rules.size()))
            << context;
        ++tests_nothing;
      } else if (d.name == "unjoined-variable") {
        std::size_t at = d.column - 1;
        std::size_t end = rule.find_first_of(",) ", at);
        std::string variable = rule.substr(at, end - at);
        if (has_condition_on(rule, variable)) continue;
        std::string renamed = rule.substr(0, at) + "Fresh" + rule.substr(end);
        // Another order of the atoms can give other rows where values are
        // empty, whatever the variable.
        if (item_ranks(renamed) != item_ranks(rule)) continue;
        checked_run other = check_and_run(with_line(input, d.line, renamed));
        EXPECT_EQ(sorted_lines(after_rules(other.output, r.rules.size())),
                  sorted_lines(after_rules(r.output, r.rules.size())))
            << context;
        ++joins_nothing;
      }
    }
    for (const diagnostic& d : r.found) {
      if (d.name != "row-length" || !says(d, "the missing values read as empty")) continue;
      // "this row has N values, but the header of 'q' names M columns"
      std::size_t has = 0, names = 0;
      std::sscanf(d.message.c_str(), "this row has %zu", &has);
      std::sscanf(d.message.c_str() + d.message.find(" names ") + 7, "%zu", &names);
      ASSERT_LT(has, names) << d.message;
      std::size_t begin = 0;
      for (std::size_t i = 1; i < d.line; ++i) begin = input.find('\n', begin) + 1;
      std::string row = input.substr(begin, input.find('\n', begin) - begin);
      // A last comma adds no value: one more comma than the values missing,
      // unless the row already ends with one.
      std::size_t commas = names - has + (row.ends_with(',') ? 0 : 1);
      std::string padded = with_line(input, d.line, row + std::string(commas, ','));
      EXPECT_EQ(derived_part(check_and_run(padded).output, padded), derived_part(r.output, input))
          << "seed " << seed << ", line " << d.line << ": " << d.message << "\n"
          << input;
      ++read_empty;
    }
  }
  // The random inputs do give each kind of finding.
  EXPECT_GT(no_rows, seeds / 10);
  EXPECT_GT(tests_nothing, seeds / 10);
  EXPECT_GT(joins_nothing, seeds / 100);
  EXPECT_GT(read_empty, seeds / 10);
}

}  // namespace
}  // namespace relcalc
