// Playing the rule phase without rows to learn what each rule reads and
// writes. This file's external interface is just rule_analysis
// (rule_analysis.h).
#include "rule_analysis.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "other_syntax.h"
#include "rule_head.h"
#include "rule_syntax.h"
#include "values.h"

namespace relcalc {

namespace {

// True when a body item goes on with a quoted constant that the comma before
// it cut: its first quote closes that constant rather than opening one after
// an operator.
bool goes_on_with_a_quote(std::string_view item) {
  std::size_t q = item.find('\'');
  return q != std::string_view::npos &&
         (q == 0 || std::string_view("=<>").find(item[q - 1]) == std::string_view::npos);
}

// True when `line` reads as a table header, a name, "(" and ")", and not as
// a rule written in another syntax.
bool is_header_like(std::string_view line) {
  header_text parts = split_header(line);
  return parts.has_open && parts.has_close && !parts.name.empty() && as_relcalc_rule(line).empty();
}

}  // namespace

std::string unspaced_constant(std::string_view constant) {
  if (!is_quoted(constant) || is_unclosed(constant)) return {};
  std::string_view text = constant.substr(1, constant.size() - 2);
  std::size_t first = text.find_first_not_of(" \t");
  std::size_t last = text.find_last_not_of(" \t");
  if (first == std::string_view::npos || (first == 0 && last + 1 == text.size())) return {};
  std::string unspaced;
  unspaced.reserve(last + 3 - first);
  unspaced.push_back('\'');
  unspaced.append(text.substr(first, last + 1 - first));
  unspaced.push_back('\'');
  return unspaced;
}

rule_analysis::rule_analysis(std::span<const std::string> rules,
                             std::span<const table_summary> tables)
    : rules_(rules) {
  for (const table_summary& t : tables) {
    table read;
    read.name = t.name;
    for (const std::string& column : t.columns) read.columns.push_back({column});
    index_[t.name] = store_.size();
    store_.push_back(std::move(read));
    tables_.push_back({t.columns, t.line, true, t.kinds, true, true, t.rows, t.empty_rows,
                       &t.values, &t.below_bound});
    input_.names.push_back(t.name);
  }
  for (std::size_t i = 0; i < rules.size(); ++i) {
    std::string_view head, body;
    if (!split_rule(rules[i], head, body)) continue;
    std::string name(split_header(head).name);
    if (input_.first_head.emplace(name, i + 1).second && index_.count(name) == 0)
      input_.names.push_back(std::move(name));
  }
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (shape_of(rules[i]) != rule_facts::shape::no_arrow) continue;
    if (input_.table_line != 0)
      ++input_.rows_after;
    else if (is_header_like(rules[i]))
      input_.table_line = i + 1;
  }
  input_.rows_as_rules = input_.table_line == 1;
  facts_.input = &input_;
}

std::set<std::string, std::less<>> rule_analysis::watched_values(
    std::span<const std::string> rules) {
  std::set<std::string, std::less<>> values;
  for (std::string_view rule : rules) {
    std::string_view head, body;
    if (!split_rule(rule, head, body)) continue;
    std::unordered_map<std::string_view, std::size_t> uses;
    for (std::string_view item : split_body(body)) {
      if (is_atom(item)) {
        for (std::string_view term : split_header(item).columns)
          if (is_variable(term)) ++uses[term];
        continue;
      }
      condition c;
      if (!split_condition(item, c)) continue;
      if (c.op == '=' && c.right.empty()) values.insert("''");
      if (std::string_view before = item.substr(0, operator_position(item));
          is_variable(before) && c.left != before)
        values.emplace(before);
      std::string unspaced = unspaced_constant(c.right);
      if (c.op != '=' || unspaced.empty()) continue;
      values.insert(c.right);
      values.insert(std::move(unspaced));
    }
    for (const auto& [term, n] : uses)
      if (n == 1) values.emplace(term);
  }
  return values;
}

std::set<std::string, std::less<>> rule_analysis::prefix_bounds(
    std::span<const std::string> rules) {
  std::set<std::string, std::less<>> bounds;
  for (std::string_view rule : rules) {
    std::string_view head, body;
    if (!split_rule(rule, head, body)) continue;
    std::vector<condition> lower;
    std::unordered_set<std::string> bounded_above;
    for (std::string_view item : split_body(body)) {
      condition c;
      if (is_atom(item) || !split_condition(item, c) || !c.right_is_text) continue;
      if (c.op == '<') bounded_above.insert(c.left);
      if (c.op == '>' && c.right.size() >= 2 && !is_unclosed(c.right)) lower.push_back(c);
    }
    for (const condition& c : lower)
      if (bounded_above.count(c.left) != 0) bounds.insert(c.right);
  }
  return bounds;
}

void rule_analysis::for_each_rule(const std::function<void(const rule_facts&)>& visit) {
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    analyse(i + 1, rules_[i]);
    visit(facts_);
    if (facts_.kind == rule_facts::shape::rule) add_head_kinds();
  }
}

rule_facts::shape rule_analysis::shape_of(std::string_view rule) const {
  std::string_view lead = rule.substr(std::min(rule.find_first_not_of(" \t"), rule.size()));
  if (lead.starts_with("#") || lead.starts_with("//") || lead.starts_with("--") ||
      lead.starts_with("%"))
    return rule_facts::shape::comment;
  if (rule.find('<') != std::string_view::npos) return rule_facts::shape::rule;
  return lead.empty() ? rule_facts::shape::blank : rule_facts::shape::no_arrow;
}

void rule_analysis::analyse(std::size_t line, std::string_view rule) {
  rule_facts& f = facts_;
  f.line = line;
  f.text = rule;
  f.kind = shape_of(rule);
  f.head_text = f.body = {};
  f.has_arrow = false;
  f.head = {};
  f.items.clear();
  f.atoms.clear();
  f.conditions.clear();
  f.places.clear();
  f.hidden_atom = false;
  f.variables_.clear();
  f.variables_listed_ = false;
  if (f.kind != rule_facts::shape::rule && f.kind != rule_facts::shape::comment) return;
  f.has_arrow = split_rule(rule, f.head_text, f.body);
  if (!f.has_arrow) return;
  f.head = split_header(f.head_text);
  resolve_head();
  // The kinds of what a rule written as a comment appends are not worked out.
  if (f.kind == rule_facts::shape::comment) {
    tables_[head_at_].kinds_known = false;
    tables_[head_at_].rows_read = false;
    return;
  }
  split_items();
  resolve_atoms();
}

void rule_analysis::resolve_head() {
  rule_facts& f = facts_;
  head_table head = find_or_create_head(f.head_text, store_, index_);
  head_at_ = head.at;
  f.head_created = head.created;
  if (head.created) {
    std::vector<std::string> columns;
    for (const rec_desc& column : store_[head.at].columns) columns.push_back(column.name);
    tables_.push_back(
        {std::move(columns), f.line, false, {}, true, false, 0, {}, nullptr, nullptr});
  }
  f.head_table = &tables_[head.at];
  f.head_columns = f.head_table->columns;
  f.head_set = std::unordered_set<std::string_view>(f.head_columns.begin(), f.head_columns.end());
}

// The body in text order. A condition with an odd number of quotes was cut
// at a comma inside a quoted constant when the next item goes on with that
// constant. Otherwise its constant just has no closing quote, which a
// comparison with ">" or "<" uses as a prefix.
void rule_analysis::split_items() {
  rule_facts& f = facts_;
  std::vector<std::string_view> items = split_body(f.body);
  bool in_piece = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::string_view item = items[i];
    if (in_piece) {
      in_piece = !has_odd_quotes(item);
      f.hidden_atom |= is_atom(item);
      f.items.push_back({item, item_role::piece});
      continue;
    }
    if (is_atom(item)) {
      f.items.push_back({item, item_role::atom});
      continue;
    }
    condition c;
    bool has_operator = split_condition(item, c);
    item_role role = has_operator ? item_role::condition : item_role::no_operator;
    if (has_odd_quotes(item)) {
      if (i + 1 < items.size() && goes_on_with_a_quote(items[i + 1])) {
        role = item_role::cut;
        in_piece = true;
      } else if (!has_operator || c.op == '=') {
        role = item_role::unterminated;
      }
    }
    f.items.push_back({item, role});
    if (role == item_role::condition) f.conditions.push_back({item, std::move(c)});
  }
}

void rule_analysis::resolve_atoms() {
  rule_facts& f = facts_;
  for (const body_item& item : f.items) {
    if (item.role != item_role::atom) continue;
    atom_facts atom{item.text, split_header(item.text), nullptr, {}};
    std::string_view name = atom.terms.name;
    if (auto found = index_.find(std::string(name)); found != index_.end()) {
      atom.table = &tables_[found->second];
    } else if (find_blank(name) != std::string_view::npos) {
      std::string bare;
      for (char c : name)
        if (!is_blank(c)) bare += c;
      if (index_.count(bare) != 0) atom.unblank_name = std::move(bare);
    }
    f.atoms.push_back(std::move(atom));
  }
  for (std::size_t a = 0; a < f.atoms.size(); ++a)
    for (std::size_t k = 0; k < f.atoms[a].terms.columns.size(); ++k)
      f.places[f.atoms[a].terms.columns[k]].emplace_back(a, k);
}

// Adds to the head's table the kinds of the values this rule can append: in
// each head column, those of the atom columns that bind it and of the
// constants that conditions on it can set (every item with an operator is a
// condition, whatever else was reported about it). A rule with an atom that
// names no table appends nothing.
void rule_analysis::add_head_kinds() {
  const rule_facts& f = facts_;
  for (const atom_facts& atom : f.atoms)
    if (atom.table == nullptr) return;
  std::unordered_map<std::string, value_kinds> set_by_conditions;
  for (std::string_view item : split_body(f.body)) {
    condition c;
    if (!is_atom(item) && split_condition(item, c)) set_by_conditions[c.left].add(kind_of(c.right));
  }
  std::vector<value_kinds> added(f.head_columns.size());
  bool known = !f.hidden_atom;
  for (std::size_t l = 0; l < f.head_columns.size(); ++l) {
    const std::string& column = f.head_columns[l];
    if (auto found = f.places.find(column); found != f.places.end() && is_variable(column)) {
      for (const auto& [a, k] : found->second) {
        const table_facts& t = *f.atoms[a].table;
        known &= t.kinds_known;
        if (k < t.kinds.size()) added[l].add(t.kinds[k]);
      }
    }
    if (auto found = set_by_conditions.find(column); found != set_by_conditions.end())
      added[l].add(found->second);
  }
  table_facts& head = tables_[head_at_];
  head.rows_read = false;
  head.kinds_known &= known;
  if (head.kinds.size() < added.size()) head.kinds.resize(added.size());
  for (std::size_t l = 0; l < added.size(); ++l) head.kinds[l].add(added[l]);
}

}  // namespace relcalc
