// A rule's items in the order that its plan holds them. This file's external
// interface is just items_of (rule_items.h).
#include "rule_items.h"

#include "condition.h"
#include "rule_syntax.h"

namespace relcalc {

rule_items items_of(std::string_view rule) {
  rule_items items;
  std::string_view head, body;
  if (!split_rule(rule, head, body)) return items;
  std::vector<std::string_view> all = split_body(body);
  // The same order and the same choice as plan_rule's.
  order_items(all);
  for (std::string_view item : all) {
    if (is_atom(item))
      items.atoms.push_back(item);
    else if (operator_position(item) != std::string_view::npos)
      items.conditions.push_back(item);
  }
  return items;
}

}  // namespace relcalc
