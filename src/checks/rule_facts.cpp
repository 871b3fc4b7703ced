// The facts of a rule that are listed only when a check needs them. This
// file's external interface is rule_facts::variables (rule_facts.h).
#include "rule_facts.h"

#include <set>

#include "values.h"

namespace relcalc {

std::span<const std::string_view> rule_facts::variables() const {
  constexpr std::size_t kMaxNames = 1000;
  if (!variables_listed_) {
    variables_listed_ = true;
    std::set<std::string_view> names(head_set.begin(), head_set.end());
    for (const auto& [term, at] : places)
      if (is_variable(term)) names.insert(term);
    if (names.size() <= kMaxNames) variables_.assign(names.begin(), names.end());
  }
  return variables_;
}

}  // namespace relcalc
