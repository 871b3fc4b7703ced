// The words with which findings name kinds of value. This file's external
// interface is kind_name and kinds_text.
#ifndef RELCALC_KIND_WORDS_H_
#define RELCALC_KIND_WORDS_H_

#include <string>

#include "value_kinds.h"

namespace relcalc {

// The first kind in `k`, as a phrase: "quoted text", "a number" or "bare text".
std::string kind_name(const value_kinds& k);

// Every kind in `k`, as a phrase joined by "and".
std::string kinds_text(const value_kinds& k);

}  // namespace relcalc

#endif  // RELCALC_KIND_WORDS_H_
