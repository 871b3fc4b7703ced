// The findings that the rule lines of an input give, read from the input
// alone: parts of a rule that do something other than what they look like.
// This file's external interface is check_rules, kEmptyLine and
// kEmptyResult.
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

// The byte offset that marks, in a foreseen place, a rule whose empty result
// the text explains.
inline constexpr std::size_t kEmptyResult = static_cast<std::size_t>(-1);

// The byte offset that marks, in a foreseen place, a rule whose empty values
// in a head of one column need no finding from the evaluation: the text
// reported them, or the head is an input table, which is not written out.
inline constexpr std::size_t kEmptyLine = kEmptyResult - 1;

// Checks every rule line against the input tables, with the facts that
// rule_analysis works out for each, and appends to `foreseen`, in order, the
// places (line, byte offset) of the conditions found to set a column that an
// input row leaves empty, then (line, kEmptyLine) for each rule whose empty
// values in a head of one column need no more finding, and (line,
// kEmptyResult) for each rule that reads an input table without rows. REQUIRES: rules[i] is the
// text of line i + 1.
void check_rules(std::span<const std::string> rules, std::span<const table_summary> tables,
                 diagnostics& out, std::vector<std::pair<std::size_t, std::size_t>>& foreseen);

}  // namespace relcalc

#endif  // RELCALC_RULE_CHECKS_H_
