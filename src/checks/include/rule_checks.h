// The findings that the rule lines of an input give, read from the input
// alone: parts of a rule that do something other than what they look like.
// This file's external interface is just check_rules.
#ifndef RELCALC_RULE_CHECKS_H_
#define RELCALC_RULE_CHECKS_H_

#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics.h"
#include "rule_analysis.h"

namespace relcalc {

// Checks every rule line against the input tables, with the facts that
// rule_analysis works out for each, and appends to `foreseen` the places
// (line, byte offset) of the conditions found to set a column that an input
// row leaves empty. REQUIRES: rules[i] is the text of line i + 1.
void check_rules(std::span<const std::string> rules, std::span<const table_summary> tables,
                 diagnostics& out, std::vector<std::pair<std::size_t, std::size_t>>& foreseen);

}  // namespace relcalc

#endif  // RELCALC_RULE_CHECKS_H_
