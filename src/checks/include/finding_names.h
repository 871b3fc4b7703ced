// The name of every kind of finding, as -WNAME gives it. This file's
// external interface is just finding_names.
#ifndef RELCALC_FINDING_NAMES_H_
#define RELCALC_FINDING_NAMES_H_

#include <span>
#include <string_view>

namespace relcalc {

// Every kind of finding that the checks of the text and of the evaluation
// report, without the "-W", in byte order.
std::span<const std::string_view> finding_names();

}  // namespace relcalc

#endif  // RELCALC_FINDING_NAMES_H_
