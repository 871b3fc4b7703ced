#include "rules.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace relcalc {

namespace {

// The head and body of a rule line; false when the line holds no "<".
bool split_rule(std::string_view rule, std::string_view& head, std::string_view& body) {
  std::size_t arrow = rule.find('<');
  if (arrow == std::string_view::npos) return false;
  head = rule.substr(0, arrow);
  body = arrow + 2 <= rule.size() ? rule.substr(arrow + 2) : std::string_view();
  return true;
}

bool is_atom(std::string_view item) { return !item.empty() && item.back() == ')'; }

// The head table's index: the table the name index holds for the head's name,
// or a new derived table with the head's columns.
std::size_t find_or_create_head(std::string_view head_text, table_store& store, name_index& index) {
  table head = get_table_header(head_text);
  auto found = index.find(head.name);
  if (found != index.end()) return found->second;
  head.is_base = false;
  std::size_t at = store.size();
  index[head.name] = at;
  store.push_back(std::move(head));
  return at;
}

rule_plan plan_rule(std::size_t head, std::string_view body, const name_index& index) {
  rule_plan plan;
  plan.head = head;
  std::vector<std::string_view> items = split_body(body);
  order_items(items);
  for (std::string_view item : items) {
    if (is_atom(item)) {
      table parsed = get_table_header(item);
      atom_plan atom;
      auto found = index.find(parsed.name);
      if (found != index.end()) atom.table = found->second;
      for (rec_desc& column : parsed.columns) atom.terms.push_back(std::move(column.name));
      plan.atoms.push_back(std::move(atom));
    } else if (condition c; split_condition(item, c)) {
      plan.conditions.push_back(std::move(c));
    }
  }
  return plan;
}

// What one atom does with a row, worked out once per rule.
struct atom_steps {
  std::size_t table = atom_plan::kNoTable;
  std::size_t rows = 0;  // rows visible to this rule
  const row_store* source = nullptr;
  std::vector<std::pair<std::size_t, std::string_view>> constants;  // term, text
  std::vector<std::pair<std::size_t, std::size_t>> binds;           // term, column
  std::vector<std::pair<std::size_t, const condition*>> filters;    // term, test
  std::vector<std::size_t> passing;  // rows passing the tests above, once listed
  bool passing_listed = false;
};

// The names a rule's terms are matched against, indexed once per rule: the
// head columns of each name, and the conditions on each left side, in order.
struct rule_names {
  std::unordered_map<std::string_view, std::vector<std::size_t>> head_columns;
  std::unordered_map<std::string_view, std::vector<const condition*>> conditions;

  rule_names(const table& head, const rule_plan& plan) {
    for (std::size_t l = 0; l < head.columns.size(); ++l)
      head_columns[head.columns[l].name].push_back(l);
    for (const condition& c : plan.conditions) conditions[c.left].push_back(&c);
  }

  // The head columns named `name`, in order.
  const std::vector<std::size_t>& columns(std::string_view name) const {
    return find(head_columns, name);
  }
  // The conditions whose left side is `name`, in order.
  const std::vector<const condition*>& tests(std::string_view name) const {
    return find(conditions, name);
  }

 private:
  template <typename T>
  static const std::vector<T>& find(const std::unordered_map<std::string_view, std::vector<T>>& map,
                                    std::string_view name) {
    static const std::vector<T> kNone;
    auto found = map.find(name);
    return found == map.end() ? kNone : found->second;
  }
};

atom_steps plan_atom(const table_store& store, const rule_names& names, const atom_plan& atom) {
  atom_steps steps;
  steps.table = atom.table;
  if (atom.table != atom_plan::kNoTable) {
    steps.source = &store[atom.table].rows;
    steps.rows = steps.source->size();
  }
  for (std::size_t k = 0; k < atom.terms.size(); ++k) {
    const std::string& term = atom.terms[k];
    if (!is_variable(term))
      steps.constants.emplace_back(k, term);
    else
      for (std::size_t l : names.columns(term)) steps.binds.emplace_back(k, l);
    for (const condition* c : names.tests(term)) steps.filters.emplace_back(k, c);
  }
  return steps;
}

// The current candidate row and the log of the columns bound into it, so that
// bindings can be undone in reverse order. Invariant: every column in `trail`
// holds a non-empty value, and every other column is empty.
struct candidate {
  std::vector<std::string_view> values;
  std::vector<std::size_t> trail;

  void bind(std::size_t column, std::string_view value) {
    if (value.empty()) return;
    values[column] = value;
    trail.push_back(column);
  }
  void undo_to(std::size_t mark) {
    while (trail.size() > mark) {
      values[trail.back()] = std::string_view();
      trail.pop_back();
    }
  }
};

// True when a row passes an atom's constants and the conditions on its terms,
// the tests that do not depend on other atoms.
bool passes_own_tests(const atom_steps& steps, const row_view& row) {
  for (const auto& [k, text] : steps.constants)
    if (row.value_or_empty(k) != text) return false;
  for (const auto& [k, c] : steps.filters)
    if (!condition_holds(*c, row.value_or_empty(k))) return false;
  return true;
}

// Matches an atom against a row, binding head columns; false on any failed
// test (the caller undoes partial bindings).
bool match_atom(const atom_steps& steps, const row_view& row, candidate& cand) {
  if (!passes_own_tests(steps, row)) return false;
  for (const auto& [k, l] : steps.binds) {
    std::string_view v = row.value_or_empty(k);
    if (!cand.values[l].empty()) {
      if (cand.values[l] != v) return false;
    } else {
      cand.bind(l, v);
    }
  }
  return true;
}

// Applies every condition to the head columns it names, in order: a bound
// column is tested, an unbound one takes the condition's constant.
bool apply_conditions(const rule_plan& plan,
                      const std::vector<std::vector<std::size_t>>& condition_columns,
                      candidate& cand) {
  for (std::size_t i = 0; i < plan.conditions.size(); ++i) {
    const condition& c = plan.conditions[i];
    for (std::size_t l : condition_columns[i]) {
      if (cand.values[l].empty())
        cand.bind(l, c.right);
      else if (!condition_holds(c, cand.values[l]))
        return false;
    }
  }
  return true;
}

// The rows one visit of an atom runs through, in ascending order: one group of
// a column index, a list of row numbers, or a range of rows.
class row_cursor {
 public:
  static constexpr std::size_t kDone = column_index::kEnd;

  void over_range(std::size_t end) {
    *this = row_cursor();
    end_ = end;
  }
  void over_list(const std::vector<std::size_t>& list) {
    *this = row_cursor();
    list_ = &list;
    end_ = list.size();
  }
  void over_group(const column_index& index, std::size_t first) {
    *this = row_cursor();
    chain_ = &index;
    at_ = first;
  }
  // The next row number, or kDone.
  std::size_t next() {
    if (chain_ != nullptr) {
      std::size_t row = at_;
      if (row != kDone) at_ = chain_->next(row);
      return row;
    }
    if (at_ >= end_) return kDone;
    return list_ != nullptr ? (*list_)[at_++] : at_++;
  }

 private:
  const column_index* chain_ = nullptr;
  const std::vector<std::size_t>* list_ = nullptr;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
};

// Starts a visit of `atom`: among its constants and the head columns already
// bound, the value that the fewest rows hold in the atom's column picks the
// rows; every row outside that group would fail the same test. Without such a
// value an inner atom runs through the rows that pass its own tests.
void open_atom(const table_store& store, index_cache& indexes, atom_steps& atom,
               const candidate& cand, bool inner, row_cursor& cursor) {
  cursor.over_range(atom.rows);
  std::size_t fewest = atom.rows;
  bool keyed = false;
  auto consider = [&](std::size_t k, std::string_view value) {
    const column_index& index = indexes.get(store, atom.table, k);
    column_index::group g = index.find(*atom.source, value);
    keyed = true;
    if (g.count >= fewest && g.count != 0) return;
    fewest = g.count;
    cursor.over_group(index, g.first);
  };
  for (const auto& [k, text] : atom.constants) {
    if (fewest == 0) return;
    consider(k, text);
  }
  for (const auto& [k, l] : atom.binds) {
    if (fewest == 0) return;
    if (!cand.values[l].empty()) consider(k, cand.values[l]);
  }
  if (keyed || !inner || atom.filters.empty()) return;
  if (!atom.passing_listed) {
    for (std::size_t r = 0; r < atom.rows; ++r)
      if (passes_own_tests(atom, (*atom.source)[r])) atom.passing.push_back(r);
    atom.passing_listed = true;
  }
  cursor.over_list(atom.passing);
}

}  // namespace

const column_index& index_cache::get(const table_store& store, std::size_t table,
                                     std::size_t column) {
  auto found = indexes_.try_emplace({table, column}, column).first;
  found->second.update(store[table].rows);
  return found->second;
}

std::vector<std::string_view> split_body(std::string_view body) {
  std::vector<std::string_view> items;
  std::size_t start = 0;
  long long depth = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == ',' && depth == 0) {
      items.push_back(body.substr(start, i - start));
      start = i + 1;
    }
  }
  if (start < body.size()) items.push_back(body.substr(start));
  return items;
}

void order_items(std::vector<std::string_view>& items) {
  std::sort(items.begin(), items.end(), std::greater<std::string_view>());
}

bool split_condition(std::string_view item, condition& c) {
  std::size_t at = std::string_view::npos;
  for (char op : {'=', '>', '<'}) {
    std::size_t found = item.find(op);
    if (found != std::string_view::npos) at = found;
  }
  if (at == std::string_view::npos) return false;
  c.op = item[at];
  c.left = std::string(item.substr(0, at));
  c.right = std::string(item.substr(at + 1));
  if (is_variable(c.right)) {
    std::swap(c.left, c.right);
    if (c.op != '=') c.op = c.op == '>' ? '<' : '>';
  }
  c.right_is_text = !c.right.empty() && c.right[0] == '\'';
  c.right_number = read_number(c.right);
  return true;
}

bool condition_holds(const condition& c, std::string_view value) {
  std::string_view right = c.right;
  switch (c.op) {
    case '=':
      return value == right;
    case '>':
      return c.right_is_text ? value > right : read_number(value) > c.right_number;
    default:
      return c.right_is_text ? value < right : read_number(value) < c.right_number;
  }
}

void for_each_atom_relation(std::string_view rule,
                            const std::function<void(std::string_view)>& visit) {
  std::string_view head, body;
  if (!split_rule(rule, head, body)) return;
  for (std::string_view item : split_body(body))
    if (is_atom(item)) visit(get_table_header(item).name);
}

void enumerate_combinations(const table_store& store, const rule_plan& plan, index_cache& indexes,
                            row_store& out) {
  const rule_names names(store[plan.head], plan);
  std::vector<atom_steps> atoms;
  for (const atom_plan& atom : plan.atoms) {
    atoms.push_back(plan_atom(store, names, atom));
    if (atoms.back().rows == 0) return;
  }
  std::vector<std::vector<std::size_t>> condition_columns;
  for (const condition& c : plan.conditions) condition_columns.push_back(names.columns(c.left));

  candidate cand;
  cand.values.resize(store[plan.head].columns.size());
  const std::size_t n = atoms.size();
  std::vector<row_cursor> cursors(n);
  std::vector<std::size_t> mark(n + 1, 0);
  std::size_t depth = 0;
  if (n > 0) open_atom(store, indexes, atoms[0], cand, false, cursors[0]);
  for (;;) {
    if (depth == n) {
      mark[n] = cand.trail.size();
      if (apply_conditions(plan, condition_columns, cand)) out.append(cand.values);
      cand.undo_to(mark[n]);
      if (n == 0) return;
      --depth;
      cand.undo_to(mark[depth]);
      continue;
    }
    const atom_steps& atom = atoms[depth];
    bool matched = false;
    mark[depth] = cand.trail.size();
    for (std::size_t r; !matched && (r = cursors[depth].next()) != row_cursor::kDone;) {
      matched = match_atom(atom, (*atom.source)[r], cand);
      if (!matched) cand.undo_to(mark[depth]);
    }
    if (matched) {
      if (++depth < n) open_atom(store, indexes, atoms[depth], cand, true, cursors[depth]);
      continue;
    }
    if (depth == 0) return;
    --depth;
    cand.undo_to(mark[depth]);
  }
}

void evaluate_rule(std::string_view rule, table_store& store, name_index& index,
                   index_cache& indexes) {
  std::string_view head_text, body;
  if (!split_rule(rule, head_text, body)) return;
  std::size_t head = find_or_create_head(head_text, store, index);
  rule_plan plan = plan_rule(head, body, index);
  row_store produced;
  enumerate_combinations(store, plan, indexes, produced);
  store[head].rows.append_all(produced);
}

}  // namespace relcalc
