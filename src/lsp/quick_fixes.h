// The quick fixes that the findings' notes tell: a did-you-mean name or
// condition, a constant quoted, a rule rewritten with '<-', a chained
// condition split into conditions, the missing empty line before a table
// block. This file's external interface is just quick_fixes.
#ifndef RELCALC_QUICK_FIXES_H_
#define RELCALC_QUICK_FIXES_H_

#include <cstddef>
#include <nlohmann/json.hpp>

#include "language_features.h"

namespace relcalc {

// The code actions that fix the findings on lines [first, last] (from 0).
nlohmann::json quick_fixes(const feature_context& c, std::size_t first, std::size_t last);

}  // namespace relcalc

#endif  // RELCALC_QUICK_FIXES_H_
