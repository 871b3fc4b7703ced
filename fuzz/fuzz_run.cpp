// Fuzz target: runs the whole evaluator in memory on any input. Inputs whose
// rules would multiply into more work than a fuzz run can afford are skipped;
// every other input must run to its end without a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "run.h"
#include "work_bound.h"

namespace {

constexpr double kMaxWork = 1e7;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (relcalc_fuzz::work_bound(input) > kMaxWork) return 0;
  relcalc::run_on_text(input);
  return 0;
}
