// Rules written as other rule languages write them, such as
// anc(X,Y):-par(X,Y). or par(X,Y)->anc(X,Y), which relcalc reads as no rule
// or as a table header. This file's external interface is just
// as_relcalc_rule.
#ifndef RELCALC_OTHER_SYNTAX_H_
#define RELCALC_OTHER_SYNTAX_H_

#include <functional>
#include <string>
#include <string_view>

namespace relcalc {

// `line` rewritten as relcalc writes a rule, head<-body, when it is a rule
// written with ":-" (head first) or "->" (body first), with or without a
// closing "." or ";"; empty otherwise.
std::string as_relcalc_rule(std::string_view line);

// The same, where `is_table` tells which names are those of the input's
// tables: an arrow "->" that points at a table from a name that is none was
// meant as "<-", and is read so.
std::string as_relcalc_rule(std::string_view line,
                            const std::function<bool(std::string_view)>& is_table);

}  // namespace relcalc

#endif  // RELCALC_OTHER_SYNTAX_H_
