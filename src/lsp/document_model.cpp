// The analysis of a document's text: its findings, blocks, rules, names and
// conditions. This file's external interface is document_model
// (document_model.h).
#include "document_model.h"

#include <algorithm>

#include "condition.h"
#include "input_checks.h"
#include "input_layout.h"
#include "rule_syntax.h"
#include "table_text.h"
#include "values.h"

namespace relcalc {

namespace {

// The byte offset of `part`, a view into `whole`, in `whole`.
std::size_t offset_in(std::string_view whole, std::string_view part) {
  // Both pointers must lie in the same buffer, so `part` has to be cut from `whole` itself and not
  // from a copy of it.
  return static_cast<std::size_t>(part.data() - whole.data());
}

// `text` without the blanks at its start and end.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Orders places by line, then by start.
template <typename Place>
bool place_before(const Place& p, std::size_t line, std::size_t column) {
  // The end is compared, not the start, so a place that ends exactly at `column` is not yet before
  // it: a name over bytes [4, 7) is still found at column 7, but not at column 8. The binary
  // searches below need the places sorted by line and, within a line, from left to right.
  return p.line < line || (p.line == line && p.end < column);
}

}  // namespace

// The call is qualified because the plain name would mean this member, which hides the free
// function.
bool name_place::is_variable() const {
  return !is_table() && role != name_role::header_column && relcalc::is_variable(name);
}

document_model::document_model(const text_document& text, const finding_options& options) {
  diagnostics found(options);
  input_checker checker(found);
  input_layout layout;
  // Stays the line count unless a line ends the rule section, so that each line then tests as
  // lying before the end.
  rules_end_ = text.line_count();
  bool in_rules = true;
  for (std::size_t l = 0; l < text.line_count(); ++l) {
    const std::string_view line = text.line(l);
    // A text that ends with a line end has no last line to relcalc.
    if (l + 1 == text.line_count() && line.empty()) break;
    checker.add_line(line);
    switch (layout.next(line)) {
      case line_role::rule:
        // Kept even where add_rule_line turns the line away, so that an index into rule_lines_
        // stays equal to the line number.
        rule_lines_.emplace_back(line);
        add_rule_line(l, line);
        break;
      case line_role::rules_end:
        // Just the first such line sets the end; a later one leaves it alone.
        if (in_rules) rules_end_ = l;
        in_rules = false;
        break;
      case line_role::header:
        add_header(l, line);
        break;
      case line_role::row:
        // A row is counted for the last header seen; the test keeps back() from being called on an
        // empty vector.
        if (!tables_.empty()) ++tables_.back().rows;
        break;
      case line_role::gap:
      case line_role::block_end:
        break;
    }
  }
  checker.finish();
  // Taken only once the checker has been told that the input is over.
  findings_ = found.batch();
  more_ = found.batch_more();
}

void document_model::add_name(std::size_t l, std::string_view line, std::string_view name,
                              name_role role, std::size_t position) {
  name = trimmed(name);
  if (name.empty()) return;
  // The trimmed name is still a view into the line, so its offset can be taken before its text is
  // copied. In "R( X )" the name "X" starts at 3 and ends at 4.
  const std::size_t start = offset_in(line, name);
  names_.push_back({l, start, start + name.size(), role, position, std::string(name)});
  // Indexes are stored rather than pointers, since names_ is still growing and a reallocation
  // would leave pointers dangling.
  if (names_.back().is_table()) table_names_[names_.back().name].push_back(names_.size() - 1);
}

void document_model::add_rule_line(std::size_t l, std::string_view line) {
  std::string_view head, body;
  if (!split_rule(line, head, body)) return;
  const header_text head_parts = split_header(head);
  rule_place rule;
  rule.line = l;
  rule.length = line.size();
  const std::string_view head_name = trimmed(head_parts.name);
  rule.head = std::string(head_name);
  // A rule without a head name gets the empty span [0, 0), as offset_in is not asked about an
  // empty view.
  rule.head_start = head_name.empty() ? 0 : offset_in(line, head_name);
  rule.head_end = rule.head_start + head_name.size();
  for (std::string_view c : head_parts.columns) rule.head_columns.emplace_back(c);
  rules_.push_back(std::move(rule));
  // Names go in from left to right, the head before the body, because name_at and names_on search
  // names_ by bisection.
  add_name(l, line, head_parts.name, name_role::head, 0);
  for (std::size_t k = 0; k < head_parts.columns.size(); ++k)
    add_name(l, line, head_parts.columns[k], name_role::head_column, k);
  for (std::string_view item : split_body(body)) {
    if (is_atom(item)) {
      const header_text atom = split_header(item);
      add_name(l, line, atom.name, name_role::atom, 0);
      for (std::size_t k = 0; k < atom.columns.size(); ++k)
        add_name(l, line, atom.columns[k], name_role::atom_term, k);
      continue;
    }
    condition_place place;
    place.line = l;
    place.start = offset_in(line, item);
    place.end = place.start + item.size();
    condition c;
    place.has_operator = split_condition(item, c);
    if (place.has_operator) {
      const std::size_t op = operator_position(item);
      // Only what stands before the operator becomes a name; the constant after it is kept in the
      // condition alone. In "X>5", with the operator at 1, the name is "X".
      add_name(l, line, item.substr(0, op), name_role::condition_variable, 0);
      place.left = std::move(c.left);
      place.op = c.op;
      place.right = std::move(c.right);
      place.is_text = c.right_is_text;
    }
    // Items without an operator are stored too, so that a hover can say that they test nothing.
    conditions_.push_back(std::move(place));
  }
}

void document_model::add_header(std::size_t l, std::string_view line) {
  const header_text header = split_header(line);
  table_block block;
  block.name = std::string(trimmed(header.name));
  block.line = l;
  for (std::string_view c : header.columns) block.columns.emplace_back(c);
  tables_.push_back(std::move(block));
  add_name(l, line, header.name, name_role::header, 0);
  for (std::size_t k = 0; k < header.columns.size(); ++k)
    add_name(l, line, header.columns[k], name_role::header_column, k);
}

const name_place* document_model::name_at(std::size_t line, std::size_t column) const {
  auto found = std::partition_point(names_.begin(), names_.end(), [&](const name_place& p) {
    return place_before(p, line, column);
  });
  // The search gives the first name that does not end before the place. It may lie on a later line
  // or start further right, and then the place touches no name.
  if (found == names_.end() || found->line != line || found->start > column) return nullptr;
  return &*found;
}

const condition_place* document_model::condition_at(std::size_t line, std::size_t column) const {
  auto found =
      std::partition_point(conditions_.begin(), conditions_.end(),
                           [&](const condition_place& p) { return place_before(p, line, column); });
  if (found == conditions_.end() || found->line != line || found->start > column) return nullptr;
  return &*found;
}

std::vector<const name_place*> document_model::references(const name_place& place) const {
  std::vector<const name_place*> found;
  if (place.is_table()) {
    auto named = table_names_.find(place.name);
    if (named != table_names_.end())
      for (std::size_t i : named->second) found.push_back(&names_[i]);
    return found;
  }
  // A variable's scope is its own rule line, so the same letter in another rule is another
  // variable and is not looked for.
  for (const name_place* p : names_on(place.line))
    if (p->name == place.name && p->is_variable() == place.is_variable() &&
        p->role != name_role::header_column && !p->is_table())
      found.push_back(p);
  return found;
}

const table_block* document_model::table_named(std::string_view name) const {
  for (const table_block& t : tables_)
    if (t.name == name) return &t;
  return nullptr;
}

std::vector<const rule_place*> document_model::rules_deriving(std::string_view name) const {
  std::vector<const rule_place*> found;
  for (const rule_place& r : rules_)
    if (r.head == name) found.push_back(&r);
  return found;
}

std::vector<const name_place*> document_model::names_on(std::size_t line) const {
  auto first = std::partition_point(names_.begin(), names_.end(),
                                    [&](const name_place& p) { return p.line < line; });
  std::vector<const name_place*> found;
  for (auto it = first; it != names_.end() && it->line == line; ++it) found.push_back(&*it);
  return found;
}

}  // namespace relcalc
