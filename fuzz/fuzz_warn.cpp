// Fuzz target: checks any input as --check does, and runs it as --warn does,
// whose output must be byte for byte the output of a plain run. Inputs whose
// rules would multiply into more work than a fuzz run can afford are only
// checked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "diagnostics.h"
#include "input_checks.h"
#include "line_reader.h"
#include "output_buffer.h"
#include "run.h"
#include "warned_run.h"
#include "work_bound.h"

namespace {

constexpr double kMaxWork = 1e7;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  relcalc::diagnostics checked;
  relcalc::input_checker check(checked);
  relcalc::line_reader lines(input);
  for (std::string_view line; lines.next(line);) check.add_line(line);
  check.finish();
  checked.take_text("in.txt");
  if (relcalc_fuzz::work_bound(input) > kMaxWork) return 0;

  relcalc::warn_watch warned({}, [](relcalc::diagnostics& found, relcalc::warn_batch) {
    found.take_text("in.txt");
    return true;
  });
  relcalc::line_reader in(input);
  std::string output;
  relcalc::output_buffer out(&output);
  relcalc::run(in, out, 1, warned);
  if (output != relcalc::run_on_text(input)) std::abort();
  return 0;
}
