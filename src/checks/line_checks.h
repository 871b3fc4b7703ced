// The checks of a rule line's shape: a line that is no rule, or one only by
// accident, and the arrow between head and body. This file's external
// interface is just check_line.
#ifndef RELCALC_LINE_CHECKS_H_
#define RELCALC_LINE_CHECKS_H_

#include "rule_facts.h"
#include "rule_reporter.h"

namespace relcalc {

// Reports what is wrong with the line as a whole; true when it is a rule to
// check further.
bool check_line(const rule_facts& rule, rule_reporter& report);

}  // namespace relcalc

#endif  // RELCALC_LINE_CHECKS_H_
