// The checks of what a rule's variables join: a repeated variable that is no
// head column, and a join of columns whose values are never equal. This
// file's external interface is check_unjoined and check_join_kinds.
#ifndef RELCALC_JOIN_CHECKS_H_
#define RELCALC_JOIN_CHECKS_H_

#include "rule_facts.h"
#include "rule_reporter.h"

namespace relcalc {

// A variable that is no column of the head binds nothing, so repeating it
// joins nothing: reports its second occurrence.
void check_unjoined(const rule_facts& rule, rule_reporter& report);

// A variable that is a head column joins the atom columns it stands in:
// reports the first place whose column holds no kind of value that the first
// place's column holds, so that no two non-empty values of them are equal.
void check_join_kinds(const rule_facts& rule, rule_reporter& report);

}  // namespace relcalc

#endif  // RELCALC_JOIN_CHECKS_H_
