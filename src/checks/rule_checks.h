// The findings that the rule lines of an input give, read from the input
// alone: parts of a rule that do something other than what they look like.
// This file's external interface is just check_rules.
#ifndef RELCALC_RULE_CHECKS_H_
#define RELCALC_RULE_CHECKS_H_

#include <span>
#include <string>

#include "diagnostics.h"
#include "rule_analysis.h"

namespace relcalc {

// Checks every rule line against the input tables, with the facts that
// rule_analysis works out for each. REQUIRES: rules[i] is the text of line
// i + 1.
void check_rules(std::span<const std::string> rules, std::span<const table_summary> tables,
                 diagnostics& out);

}  // namespace relcalc

#endif  // RELCALC_RULE_CHECKS_H_
