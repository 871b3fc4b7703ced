// A rule line's items as written, in the order the rule runs them. This
// file's external interface is rule_items and items_of.
#ifndef RELCALC_RULE_ITEMS_H_
#define RELCALC_RULE_ITEMS_H_

#include <string_view>
#include <vector>

namespace relcalc {

// The items of a rule's body as written. Invariant: atoms[a] is the item of
// the plan's atom a and conditions[i] that of its condition i (rule_plan.h).
struct rule_items {
  std::vector<std::string_view> atoms;
  std::vector<std::string_view> conditions;
};

// The items of `rule`, seen in place in it; none for a line without "<".
rule_items items_of(std::string_view rule);

}  // namespace relcalc

#endif  // RELCALC_RULE_ITEMS_H_
