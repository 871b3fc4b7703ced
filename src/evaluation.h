// The rule phase, one rule at a time: the head's table found or created, the
// rule planned, and the rows it derives appended. This file's external
// interface is just evaluate_rule.
#ifndef RELCALC_EVALUATION_H_
#define RELCALC_EVALUATION_H_

#include <string_view>

#include "index_cache.h"
#include "table.h"

namespace relcalc {

// Evaluates one rule line: finds or creates its head's table and appends the
// rows the rule derives. A line without "<" is no rule and changes nothing.
// The rule sees the rows its atoms' tables hold before it runs, its own new
// rows included only once it has ended.
void evaluate_rule(std::string_view rule, table_store& store, name_index& index,
                   index_cache& indexes);

}  // namespace relcalc

#endif  // RELCALC_EVALUATION_H_
