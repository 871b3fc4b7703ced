// The derivations of a run, looked up by the table and row they appended.
// This file's external interface is rule_derivation and derivation_log
// (derivation_log.h).
#include "derivation_log.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace relcalc {

std::size_t rule_derivation::source(std::size_t i, std::size_t a) const {
  assert(i < rows && a < plan.atoms.size());
  return static_cast<std::size_t>(sources[i * plan.atoms.size() + a]);
}

void derivation_log::add(rule_derivation derivation) {
  assert(derivation.sources.size() == derivation.rows * derivation.plan.atoms.size());
  const std::size_t head = derivation.plan.head;
  if (by_table_.size() <= head) by_table_.resize(head + 1);
  by_table_[head].push_back(rules_.size());
  rules_.push_back(std::move(derivation));
}

const rule_derivation* derivation_log::find(std::size_t table, std::size_t row) const {
  if (table >= by_table_.size()) return nullptr;
  const std::vector<std::size_t>& list = by_table_[table];
  // The last derivation that began at or before the row.
  auto after = std::upper_bound(list.begin(), list.end(), row, [&](std::size_t r, std::size_t d) {
    return r < rules_[d].first_row;
  });
  if (after == list.begin()) return nullptr;
  const rule_derivation& d = rules_[*std::prev(after)];
  return row < d.first_row + d.rows ? &d : nullptr;
}

std::vector<const rule_derivation*> derivation_log::for_table(std::size_t table) const {
  std::vector<const rule_derivation*> found;
  if (table < by_table_.size())
    for (std::size_t d : by_table_[table]) found.push_back(&rules_[d]);
  return found;
}

}  // namespace relcalc
