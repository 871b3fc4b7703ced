// The checks of a rule's conditions: what each one compares, and a
// comparison that sets a column instead of testing it. This file's external
// interface is check_conditions and check_assignments.
#ifndef RELCALC_CONDITION_CHECKS_H_
#define RELCALC_CONDITION_CHECKS_H_

#include <cstddef>
#include <vector>

#include "rule_facts.h"
#include "rule_reporter.h"

namespace relcalc {

// Reports, for each condition in text order, the first way it compares other
// than it looks; reported[i] tells whether conditions[i] got a finding.
std::vector<bool> check_conditions(const rule_facts& rule, rule_reporter& report);

// A head column that no atom binds is set, not tested, by the first condition
// on it in the body's order: reports that condition when it is a comparison
// and had no finding of its own. REQUIRES: `reported` is what
// check_conditions gave for the rule.
void check_assignments(const rule_facts& rule, const std::vector<bool>& reported,
                       rule_reporter& report);

// A head column that an atom binds is set, not tested, by the first
// condition on it in the body's order where the atom's value is empty and
// passes the condition: reports that condition when the only atom place that
// binds the column reads an input column that holds empty values, and returns
// the byte offsets of the conditions reported. REQUIRES: as check_assignments.
std::vector<std::size_t> check_empty_assignments(const rule_facts& rule,
                                                 const std::vector<bool>& reported,
                                                 rule_reporter& report);

}  // namespace relcalc

#endif  // RELCALC_CONDITION_CHECKS_H_
