// The findings that only evaluating an input shows: a rule that derived no
// rows, a condition that set a head column because an atom's value for it
// was empty, instead of testing that value, and a head of one column that got
// an empty value, which is written as an empty line. This file's external interface is
// check_evaluation.
#ifndef RELCALC_EVALUATION_CHECKS_H_
#define RELCALC_EVALUATION_CHECKS_H_

#include <cstddef>
#include <span>
#include <string>
#include <utility>

#include "diagnostics.h"
#include "evaluation.h"

namespace relcalc {

// Adds the findings of `reports` to `out`. A rule that derived no rows is not
// reported when `out` already holds a finding on its line, which tells why,
// or when it reads an input table without rows; empty values in a head of
// one column not where `foreseen` marks them; a condition that set an
// empty column is not reported again where the checks of the text already
// did (`foreseen`, pairs of line and byte offset, sorted, as check_rules
// gives them). REQUIRES: reports[i] is the report of rules[i], the text of line
// i + 1.
void check_evaluation(std::span<const std::string> rules, std::span<const rule_report> reports,
                      std::span<const std::pair<std::size_t, std::size_t>> foreseen,
                      diagnostics& out);

}  // namespace relcalc

#endif  // RELCALC_EVALUATION_CHECKS_H_
