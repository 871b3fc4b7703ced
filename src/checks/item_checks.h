// The checks of a rule body's items that are neither atoms nor conditions:
// a condition cut at a comma inside its quoted constant, a quoted constant
// without its closing quote, and an item without an operator. This file's
// external interface is just check_items.
#ifndef RELCALC_ITEM_CHECKS_H_
#define RELCALC_ITEM_CHECKS_H_

#include "rule_facts.h"
#include "rule_reporter.h"

namespace relcalc {

// Reports each body item that is neither an atom nor a condition.
void check_items(const rule_facts& rule, rule_reporter& report);

}  // namespace relcalc

#endif  // RELCALC_ITEM_CHECKS_H_
