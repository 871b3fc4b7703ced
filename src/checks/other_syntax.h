// Rules written as other rule languages write them, such as
// anc(X,Y):-par(X,Y). or par(X,Y)->anc(X,Y), which relcalc reads as no rule
// or as a table header. This file's external interface is just
// as_relcalc_rule.
#ifndef RELCALC_OTHER_SYNTAX_H_
#define RELCALC_OTHER_SYNTAX_H_

#include <string>
#include <string_view>

namespace relcalc {

// `line` rewritten as relcalc writes a rule, head<-body, when it is a rule
// written with ":-" (head first) or "->" (body first), with or without a
// closing "." or ";"; empty otherwise.
std::string as_relcalc_rule(std::string_view line);

}  // namespace relcalc

#endif  // RELCALC_OTHER_SYNTAX_H_
