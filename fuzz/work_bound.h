// A cheap upper bound on the work a run does, so that fuzz targets can skip
// inputs whose rules multiply into more combinations than a fuzz run can
// afford. The bound is worked out from the tables' row counts alone.
#ifndef RELCALC_FUZZ_WORK_BOUND_H_
#define RELCALC_FUZZ_WORK_BOUND_H_

#include <string_view>

namespace relcalc_fuzz {

// An upper bound on the row combinations, atom and condition steps, and row
// comparisons of the ordering that a run over `input` performs.
double work_bound(std::string_view input);

}  // namespace relcalc_fuzz

#endif  // RELCALC_FUZZ_WORK_BOUND_H_
