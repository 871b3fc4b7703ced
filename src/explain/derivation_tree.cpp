// Writing a row's derivation as an indented tree. This file's external
// interface is row_origin and write_derivation (derivation_tree.h).
//
// The tree is written depth first from an explicit stack, as a derivation
// can run through as many rules as the input has: each step is a line to
// write or a row to expand at a depth; a row's children are pushed in
// reverse so that they come out in order. The rows' own derivations never
// loop: a rule reads only rows that its atoms' tables held before it ran, so
// every row a derivation names was there before the row it explains.
//
// Size. A line is indented by two spaces a level down to kIndentedDepth;
// deeper lines keep that indent and begin with their depth in brackets, so
// that a line costs the same whatever its depth and a chain of n rules
// writes O(n) bytes, not O(n^2). The lines go to the drain in pieces as the
// tree grows, so that the whole tree is never held.
#include "derivation_tree.h"

#include <algorithm>
#include <cassert>
#include <set>
#include <utility>
#include <vector>

#include "condition.h"
#include "row_pattern.h"
#include "rule_items.h"

namespace relcalc {

namespace {

// The deepest level shown by its indent alone.
constexpr std::size_t kIndentedDepth = 12;
// The bytes of text gathered before they go to the drain.
constexpr std::size_t kDrainBytes = std::size_t{1} << 16;

// A line of the tree, or a row to show and expand, at a depth.
struct step {
  std::size_t depth = 0;
  std::string text;  // the line, or the label before the row
  bool is_row = false;
  std::size_t table = 0;
  std::size_t row = 0;
};

// A value as the conditions' lines show it.
std::string shown_value(std::string_view value) {
  return value.empty() ? std::string("an empty value") : std::string(value);
}

// The combination that appended one row, replayed: the values its atoms and
// conditions gave the head's columns, and what each condition did.
class replay {
 public:
  replay(const recorded_run& run, const rule_derivation& d, std::size_t i, const rule_items& items)
      : values_(d.plan.width) {
    const rule_plan& plan = d.plan;
    std::vector<row_view> rows;
    for (std::size_t a = 0; a < plan.atoms.size(); ++a) {
      rows.push_back(run.store[plan.atoms[a].table].rows[d.source(i, a)]);
      for (const auto& [k, l] : plan.atoms[a].binds)
        if (values_[l].empty()) values_[l] = rows.back().value_or_empty(k);
    }
    const table& head = run.store[plan.head];
    for (std::size_t c = 0; c < plan.conditions.size(); ++c)
      lines_.push_back(apply(plan, c, rows, head, items.conditions[c]));
  }

  // The lines saying what each condition did, in the order they ran.
  const std::vector<std::string>& lines() const { return lines_; }
  // The head row the combination gave.
  const std::vector<std::string_view>& values() const { return values_; }

 private:
  // Applies condition `c` as the enumeration does and says what it did.
  std::string apply(const rule_plan& plan, std::size_t c, const std::vector<row_view>& rows,
                    const table& head, std::string_view item) {
    const condition& cond = plan.conditions[c];
    std::vector<std::string_view> tested;
    for (std::size_t a = 0; a < plan.atoms.size(); ++a)
      for (const auto& [k, f] : plan.atoms[a].filters)
        if (f == c) tested.push_back(rows[a].value_or_empty(k));
    std::vector<std::size_t> assigned;
    for (std::size_t l : plan.condition_columns[c]) {
      if (!values_[l].empty()) {
        tested.push_back(values_[l]);
      } else if (!cond.right.empty()) {
        values_[l] = cond.right;
        assigned.push_back(l);
      }
    }
    std::string line(item);
    if (tested.empty() && assigned.empty())
      return line + " did nothing: it names no term of an atom and no head column";
    std::vector<std::string_view> distinct;
    for (std::string_view v : tested)
      if (std::find(distinct.begin(), distinct.end(), v) == distinct.end()) distinct.push_back(v);
    for (std::size_t t = 0; t < distinct.size(); ++t)
      line += (t == 0 ? " held for " : ", ") + shown_value(distinct[t]);
    for (std::size_t t = 0; t < assigned.size(); ++t)
      line += std::string(t == 0 && distinct.empty() ? " gave " : " and gave ") +
              head.columns[assigned[t]].name + " the value " + cond.right;
    return line;
  }

  std::vector<std::string_view> values_;
  std::vector<std::string> lines_;
};

// Writes derivation trees of one run to `out_`. Invariant: shown_ holds the
// rows (table, row) whose line the tree has written.
class tree_writer {
 public:
  tree_writer(const recorded_run& run, std::string_view input_name, std::string& out,
              const text_drain& drain)
      : run_(run), input_name_(input_name), out_(out), drain_(drain) {}

  // Writes the tree of row `row` of table `table`, `notes` below its line.
  void write(std::size_t table, std::size_t row, std::span<const std::string> notes) {
    std::vector<step> stack;
    stack.push_back({0, "", true, table, row});
    bool first = true;
    while (!stack.empty()) {
      step s = std::move(stack.back());
      stack.pop_back();
      if (!s.is_row) {
        line(s.depth, s.text);
        continue;
      }
      const std::size_t end = stack.size();
      if (first) {
        for (const std::string& note : notes) stack.push_back({1, note, false, 0, 0});
        first = false;
      }
      expand(s, stack);
      std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(end), stack.end());
    }
  }

 private:
  // Writes one line of the tree, indented for `depth`, and hands the text
  // gathered to the drain once it is large.
  void line(std::size_t depth, std::string_view text) {
    out_.append(2 * std::min(depth, kIndentedDepth), ' ');
    if (depth > kIndentedDepth) {
      out_.push_back('[');
      out_.append(std::to_string(depth));
      out_.append("] ");
    }
    out_.append(text);
    out_.push_back('\n');
    if (drain_ && out_.size() >= kDrainBytes) drain_(out_);
  }

  // Writes the row of `s` and pushes what lies below it, in order.
  void expand(const step& s, std::vector<step>& stack) {
    const table& t = run_.store[s.table];
    const rule_derivation* d = run_.derivations.find(s.table, s.row);
    std::string text = s.text + row_text(t.name, t.rows[s.row]) + " " +
                       row_origin(run_, input_name_, s.table, s.row);
    const bool again = !shown_.insert({s.table, s.row}).second;
    if (again || d == nullptr) {
      line(s.depth, again ? text + " (see above)" : text);
      return;
    }
    line(s.depth, text);
    const std::size_t i = s.row - d->first_row;
    const rule_items items = items_of(run_.rules[d->rule]);
    const replay combination(run_, *d, i, items);
    const std::size_t below = s.depth + 1;
    for (std::size_t a = 0; a < d->plan.atoms.size(); ++a)
      stack.push_back({below, std::string(items.atoms[a]) + " matched ", true,
                       d->plan.atoms[a].table, d->source(i, a)});
    for (const std::string& condition_line : combination.lines())
      stack.push_back({below, condition_line, false, 0, 0});
    const row_view row = t.rows[s.row];
    for (std::size_t l = 0; l < combination.values().size(); ++l) {
      assert(combination.values()[l] == row.value_or_empty(l));
      if (row.value_or_empty(l).empty())
        stack.push_back({below,
                         t.columns[l].name + " is empty: no atom or condition gave it a value",
                         false, 0, 0});
    }
  }

  const recorded_run& run_;
  std::string_view input_name_;
  std::string& out_;
  const text_drain& drain_;
  std::set<std::pair<std::size_t, std::size_t>> shown_;
};

}  // namespace

std::string row_origin(const recorded_run& run, std::string_view input_name, std::size_t table,
                       std::size_t row) {
  const rule_derivation* d = run.derivations.find(table, row);
  if (d != nullptr)
    return "by " + std::string(input_name) + ":" + std::to_string(d->rule + 1) + ": " +
           run.rules[d->rule];
  assert(table < run.header_lines.size());
  return "at " + std::string(input_name) + ":" + std::to_string(run.header_lines[table] + 1 + row);
}

void write_derivation(const recorded_run& run, std::string_view input_name, std::size_t table,
                      std::size_t row, std::span<const std::string> notes, std::string& out,
                      const text_drain& drain) {
  assert(table < run.store.size() && row < run.store[table].rows.size());
  tree_writer(run, input_name, out, drain).write(table, row, notes);
}

}  // namespace relcalc
