// Planning a rule against the run's tables: its items split and ordered,
// atoms resolved to tables, terms and conditions matched to head columns by
// name. This file's external interface is just plan_rule (rule_plan.h).
#include "rule_plan.h"

#include <cassert>
#include <unordered_map>

#include "rule_syntax.h"
#include "table_text.h"
#include "values.h"

namespace relcalc {

namespace {

// The names a rule's terms are matched against, indexed once per rule so that
// a wide rule costs its width, not its square: the head columns of each name,
// and the conditions on each left side, in order.
class rule_names {
 public:
  rule_names(const table& head, const std::vector<condition>& conditions) {
    for (std::size_t l = 0; l < head.columns.size(); ++l)
      head_columns_[head.columns[l].name].push_back(l);
    for (std::size_t i = 0; i < conditions.size(); ++i) tests_[conditions[i].left].push_back(i);
  }

  // The head columns named `name`, in order.
  const std::vector<std::size_t>& columns(std::string_view name) const {
    return find(head_columns_, name);
  }
  // The positions of the conditions whose left side is `name`, in order.
  const std::vector<std::size_t>& tests(std::string_view name) const { return find(tests_, name); }

 private:
  using lists = std::unordered_map<std::string_view, std::vector<std::size_t>>;

  static const std::vector<std::size_t>& find(const lists& map, std::string_view name) {
    static const std::vector<std::size_t> kNone;
    auto found = map.find(name);
    return found == map.end() ? kNone : found->second;
  }

  lists head_columns_;
  lists tests_;
};

atom_plan plan_atom(const table_store& store, const name_index& index, const rule_names& names,
                    std::string_view item) {
  table parsed = get_table_header(item);
  atom_plan atom;
  auto found = index.find(parsed.name);
  if (found != index.end()) {
    atom.table = found->second;
    atom.rows = store[atom.table].rows.size();
  }
  for (std::size_t k = 0; k < parsed.columns.size(); ++k) {
    std::string& term = parsed.columns[k].name;
    for (std::size_t c : names.tests(term)) atom.filters.emplace_back(k, c);
    if (!is_variable(term)) {
      atom.constants.emplace_back(k, std::move(term));
    } else {
      for (std::size_t l : names.columns(term)) atom.binds.emplace_back(k, l);
    }
  }
  return atom;
}

}  // namespace

rule_plan plan_rule(const table_store& store, const name_index& index, std::size_t head,
                    std::string_view body) {
  assert(head < store.size());
  rule_plan plan;
  plan.head = head;
  plan.width = store[head].columns.size();
  std::vector<std::string_view> items = split_body(body);
  order_items(items);
  std::vector<std::string_view> atoms;
  for (std::string_view item : items) {
    if (is_atom(item)) {
      atoms.push_back(item);
    } else if (condition c; split_condition(item, c)) {
      plan.conditions.push_back(std::move(c));
      plan.condition_at.push_back(static_cast<std::size_t>(item.data() - body.data()));
    }
  }
  const rule_names names(store[head], plan.conditions);
  for (std::string_view item : atoms) plan.atoms.push_back(plan_atom(store, index, names, item));
  for (const condition& c : plan.conditions)
    plan.condition_columns.push_back(names.columns(c.left));
  return plan;
}

}  // namespace relcalc
